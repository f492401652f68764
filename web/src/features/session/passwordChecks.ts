export const MIN_PASSWORD_LENGTH = 8;

/** The local checks of a new password and its confirmation; null when both pass. */
export function newPasswordProblem(password: string, confirm: string): string | null {
  if ([...password].length < MIN_PASSWORD_LENGTH) return '密码至少 8 位';
  if (password !== confirm) return '两次输入的密码不一致';
  return null;
}
