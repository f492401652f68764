export const SPEECH_ERROR_TEXTS: Readonly<Record<string, string>> = {
  UNAUTHORIZED: '登录已失效，请重新登录',
  FORBIDDEN: '当前租户没有语音识别权限',
  UNAVAILABLE: '语音识别暂不可用，请改用文字输入',
  INVALID_MESSAGE: '语音数据格式错误',
  RATE_LIMITED: '语音识别连接数已达上限，请稍后再试',
  AUDIO_LIMIT: '已到单次录音上限，请分段录入',
  TIMEOUT: '长时间没有收到声音，识别已结束',
  BACKPRESSURE: '网络上传过慢，请检查网络',
  PROVIDER_ERROR: '语音服务出错，请稍后重新录音',
  SHUTDOWN: '语音服务正在重启，请稍后重新录音',
};

export const SPEECH_TEXTS = {
  signIn: '请先登录',
  unavailable: SPEECH_ERROR_TEXTS.UNAVAILABLE,
  connectFailed: '语音服务连接失败',
  disconnected: '语音连接已断开，本次未完整识别',
  noReady: '语音服务无响应，请稍后再试',
  uploadFailed: '语音上传失败，请检查网络',
  resultTimeout: '等待识别结果超时',
  notUsable: '语音识别不可用',
  nothingHeard: '没有听清，再说一次',
} as const;

/** The text shown for a microphone that could not be opened. */
export function microphoneMessage(reason: unknown): string {
  const name = reason instanceof Error || (typeof reason === 'object' && reason !== null) ? (reason as { name?: unknown }).name : undefined;
  if (name === 'NotAllowedError' || name === 'SecurityError') return '未授权麦克风，请在系统设置里允许维墨使用麦克风';
  if (name === 'NotFoundError' || name === 'OverconstrainedError') return '没有找到麦克风';
  if (name === 'NotReadableError') return '麦克风被其他应用占用';
  const message = reason instanceof Error ? reason.message : '';
  return message || '麦克风不可用';
}
