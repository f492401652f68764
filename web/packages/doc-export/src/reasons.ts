// Why a material appears as a placeholder page; shared with the caller, which classifies the materials.
export const UNSUPPORTED_REASON = '该格式无法合并进卷宗，原件仍保存在案件材料中';
export const UNREADABLE_REASON = '该文件无法读取（可能已加密或损坏），原件仍保存在案件材料中';
