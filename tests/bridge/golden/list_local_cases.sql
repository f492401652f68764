-- Registrations whose texts and figures test the listing's JSON writing: Chinese, quotes and backslashes,
-- every control character JSON names plus others, DEL, NUL, characters beyond the BMP, line and paragraph
-- separators, invalid UTF-8 (stray continuation bytes, an overlong form, a surrogate, a code point above
-- U+10FFFF, a cut sequence), nulls, negative figures (read as 0) and the largest integer.
INSERT INTO cases VALUES
  ('q-"1"', '张三"诉"李四\买卖合同纠纷', '原告代理', '一审', '/home/律师/案件/"引号"/反\斜杠', 3, 1700000009, 1600000000,
   NULL, 'pending'),
  ('ctl-2', char(1, 8, 9, 10, 12, 13, 31, 127) || '尾', '被告代理', '', '/案件/制表' || char(9) || '换行' || char(10),
   0, NULL, 1700000008, NULL, 'pending'),
  ('bad-3', CAST(x'e794b2ff80c0afeda080f4908080e7' AS TEXT), '待确认', CAST(x'e4b880e5aea1e7' AS TEXT),
   CAST(x'2fe6a188e4bbb62fc3282f' AS TEXT), 7, 1700000007, 1500000000, CAST(x'6d2dfe' AS TEXT), 'synced'),
  ('nul-4', CAST(x'e794b200e4b999' AS TEXT), '刑事辩护', '侦查', '/案件/空字符', 1, 1700000006, 1500000000, 'm-4',
   'synced'),
  ('wide-5', '😀' || char(0x2028) || '段' || char(0x2029) || char(0xfeff) || '𠀀', '原告代理', '二审',
   '/案件/😀', 9223372036854775807, 1700000005, -7, NULL, 'pending'),
  ('neg-6', '负数', '原告代理', '执行', '/案件/负数', -5, -1, -1, '', '');
