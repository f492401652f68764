export const ABOUT_DESCRIPTION = '内容由 AI 生成，仅供执业参考；本机文件仅在你选择上传时才会上传';

/** "测试环境" for a test address of the cloud, else "正式环境". */
export function serverEnvironment(apiAddress: string): '测试环境' | '正式环境' {
  return apiAddress.includes('test.') ? '测试环境' : '正式环境';
}
