import { extensionOf } from '../../shared/upload/formatTable';

/** The service's material categories, in the order a picker shows them. */
export const MATERIAL_CATEGORIES = [
  '借条',
  '欠条',
  '借款合同',
  '合同',
  '转账凭证',
  '银行流水',
  '收据发票',
  '聊天记录',
  '录音整理',
  '判决书',
  '裁定书',
  '调解书',
  '仲裁裁决',
  '起诉状',
  '答辩状',
  '律师函',
  '身份证',
  '营业执照',
  '户口本',
  '结婚证',
  '房产证',
  '车辆登记',
  '劳动合同',
  '工资单',
  '社保记录',
  '病历',
  '鉴定报告',
  '其他',
] as const;

// First match wins: words in the name, then the kind of file by its extension.
const NAME_WORDS: ReadonlyArray<[readonly string[], string]> = [
  [['判决', '裁定', '调解书', '决定书', '通知书', '传票'], '裁判与通知'],
  [['起诉状', '答辩状', '上诉状', '申请书', '意见书', '辩护词', '代理词', '起诉意见'], '诉讼文书'],
  [['笔录'], '笔录'],
  [['委托', '授权'], '委托手续'],
  [['证据', '清单', '目录'], '证据材料'],
  [['合同', '协议'], '合同文件'],
];

const EXTENSION_KINDS: ReadonlyArray<[readonly string[], string]> = [
  [['doc', 'docx', 'pdf', 'txt', 'wps', 'md'], '文档'],
  [['xls', 'xlsx', 'csv', 'numbers'], '表格'],
  [['jpg', 'jpeg', 'png', 'heic', 'gif', 'bmp', 'webp', 'tiff'], '图片'],
  [['mp3', 'mp4', 'wav', 'mov', 'm4a', 'avi', 'mkv'], '音视频'],
  [['zip', 'rar', '7z', 'tar', 'gz'], '压缩包'],
];

/** The category shown for a file the service has not categorised. */
export function guessCategory(name: string): string {
  for (const [words, category] of NAME_WORDS) if (words.some((word) => name.includes(word))) return category;
  const extension = extensionOf(name);
  for (const [extensions, kind] of EXTENSION_KINDS) if (extensions.includes(extension)) return kind;
  return '其他';
}
