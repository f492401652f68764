import {
  demoAccount,
  expect,
  loginHeading,
  mailedCode,
  openSettingsSection,
  registerThroughApi,
  signInThroughPage,
  signedIn,
  test,
  uniqueEmail,
  type Page,
} from './support';

// A one-line row of the settings view, found by its title.
const accountRow = (page: Page, title: string) => page.locator('[data-setting-row]').filter({ has: page.getByText(title, { exact: true }) });

test('a wrong password is refused, the right one signs in, sign-out returns to the login page', async ({ page }) => {
  const demo = demoAccount();
  await page.goto('/');
  await signInThroughPage(page, demo.email, `${demo.password}x`);
  await expect(page.getByText('邮箱或密码错误')).toBeVisible();
  await expect(signedIn(page)).toHaveCount(0);

  await page.getByLabel('密码', { exact: true }).fill(demo.password);
  await page.getByRole('button', { name: '登录' }).click();
  await expect(signedIn(page)).toBeVisible();
  await openSettingsSection(page, '账号');
  await expect(accountRow(page, '姓名')).toContainText('演示律师');
  await expect(accountRow(page, '登录邮箱')).toContainText(demo.email);
  expect(await page.evaluate(() => localStorage.getItem('vemo.auth.email'))).toBe(demo.email);

  await page.getByRole('main', { name: '设置' }).getByRole('button', { name: '退出登录' }).click();
  await expect(loginHeading(page)).toBeVisible();
  expect(await page.evaluate(() => localStorage.getItem('vemo.auth.token'))).toBeNull();
});

test('registration with the mailed code signs the new user in', async ({ page }) => {
  const email = uniqueEmail('register');
  await page.goto('/');
  await page.getByRole('button', { name: '没有账号？邮箱注册' }).click();
  await expect(page.getByRole('heading', { name: '注册维墨' })).toBeVisible();
  await page.getByLabel('邮箱', { exact: true }).fill(email);
  await page.getByRole('button', { name: '发送验证码' }).click();
  const sentToast = page.getByText('验证码已发送，请查收邮件').first();
  await expect(sentToast).toBeVisible();
  await expect(page.getByRole('button', { name: /秒后重发$/ })).toBeDisabled();
  await expect(page.getByLabel('邮箱', { exact: true })).toBeDisabled();

  const { code } = await mailedCode(email, 'registration');
  await page.getByPlaceholder('邮件里的 6 位验证码').fill(code);
  await page.getByLabel('密码（至少 8 位）').fill('short7!');
  await page.getByLabel('确认密码').fill('short7!');
  await page.getByRole('button', { name: '注册并登录' }).click();
  await expect(page.getByText('密码至少 8 位')).toBeVisible();

  await page.getByLabel('密码（至少 8 位）').fill('a-long-password');
  await page.getByLabel('确认密码').fill('a-long-password');
  await page.getByRole('button', { name: '注册并登录' }).click();
  await expect(signedIn(page)).toBeVisible();
  await openSettingsSection(page, '账号');
  await expect(accountRow(page, '登录邮箱')).toContainText(email);
  await expect(accountRow(page, '姓名')).toContainText('未填写');
  // A success toast leaves by itself after four seconds.
  await expect(sentToast).toBeHidden({ timeout: 10_000 });
});

test('a reset password replaces the old one', async ({ page, request }) => {
  const email = uniqueEmail('reset');
  await registerThroughApi(request, email, 'old-password-1');

  await page.goto('/');
  await page.getByLabel('邮箱', { exact: true }).fill(email);
  await page.getByRole('button', { name: '忘记密码？' }).click();
  await expect(page.getByRole('heading', { name: '重设密码' })).toBeVisible();
  await expect(page.getByLabel('邮箱', { exact: true })).toHaveValue(email);
  await page.getByRole('button', { name: '发送验证码' }).click();
  await expect(page.getByText('验证码已发送，请查收邮件').first()).toBeVisible();
  const { code } = await mailedCode(email, 'password');
  await page.getByPlaceholder('邮件里的 6 位验证码').fill(code);
  await page.getByLabel('新密码（至少 8 位）').fill('new-password-2');
  await page.getByLabel('确认新密码').fill('new-password-2');
  await page.getByRole('button', { name: '重设密码' }).click();
  await expect(page.getByText('密码已重设，请用新密码登录').first()).toBeVisible();
  await expect(loginHeading(page)).toBeVisible();

  await signInThroughPage(page, email, 'old-password-1');
  await expect(page.getByText('邮箱或密码错误')).toBeVisible();
  await page.getByLabel('密码', { exact: true }).fill('new-password-2');
  await page.getByRole('button', { name: '登录' }).click();
  await expect(signedIn(page)).toBeVisible();
});

test('the tenant chosen last survives sign-out and is where the next sign-in lands', async ({ page, request }) => {
  const demo = demoAccount();
  await page.goto('/');
  await signInThroughPage(page, demo.email, demo.password);
  await expect(signedIn(page)).toBeVisible();
  const token = await page.evaluate(() => localStorage.getItem('vemo.auth.token'));
  const tenants = (await (await request.get('/api/iam/users/me/tenants', { headers: { Authorization: `Bearer ${token}` } })).json()) as {
    id: string;
    name: string;
    type: string;
  }[];
  const team = tenants.find((t) => t.type === 'team')!;
  const personal = tenants.find((t) => t.type === 'personal')!;
  // With nothing remembered a sign-in lands in the team.
  expect(await page.evaluate(() => localStorage.getItem('vemo.auth.tenantId'))).toBe(team.id);
  await openSettingsSection(page, '账号');
  const tenantChoice = page.getByRole('combobox', { name: '所在律所' });
  await expect(tenantChoice).toHaveText(team.name);

  await tenantChoice.click();
  await page.getByRole('option', { name: `${personal.name}（个人空间）` }).click();
  // Another tenant starts a fresh frame, settings closed.
  await expect(page.getByRole('main', { name: '设置' })).toBeHidden();
  await openSettingsSection(page, '账号');
  await expect(tenantChoice).toHaveText(`${personal.name}（个人空间）`);
  expect(await page.evaluate(() => localStorage.getItem('vemo.auth.tenantId'))).toBe(personal.id);

  await page.getByRole('main', { name: '设置' }).getByRole('button', { name: '退出登录' }).click();
  await expect(loginHeading(page)).toBeVisible();
  expect(await page.evaluate(() => localStorage.getItem('vemo.auth.lastTenantId'))).toBe(personal.id);

  await signInThroughPage(page, demo.email, demo.password);
  await expect(signedIn(page)).toBeVisible();
  expect(await page.evaluate(() => localStorage.getItem('vemo.auth.tenantId'))).toBe(personal.id);
  await openSettingsSection(page, '账号');
  await expect(page.getByRole('combobox', { name: '所在律所' })).toHaveText(`${personal.name}（个人空间）`);
});

test('a token revoked on the server sends the user back to sign-in', async ({ page, request }) => {
  const demo = demoAccount();
  await page.goto('/');
  await signInThroughPage(page, demo.email, demo.password);
  await expect(signedIn(page)).toBeVisible();
  const token = await page.evaluate(() => localStorage.getItem('vemo.auth.token'));
  const revoked = await request.delete('/api/iam/sessions/current', { headers: { Authorization: `Bearer ${token}` } });
  expect(revoked.ok()).toBe(true);

  await page.reload();
  await expect(loginHeading(page)).toBeVisible();
  expect(await page.evaluate(() => localStorage.getItem('vemo.auth.token'))).toBeNull();
});

test('the first paint loads only the main chunk; the signed-in page arrives as a chunk of its own', async ({ page }) => {
  const scripts: string[] = [];
  page.on('request', (request) => {
    if (request.resourceType() === 'script') scripts.push(new URL(request.url()).pathname);
  });
  const demo = demoAccount();
  await page.goto('/');
  await expect(loginHeading(page)).toBeVisible();
  // Besides the main chunk only the bundler's runtime (under 1 kB, shared by the lazy chunks) may load.
  expect(scripts[0]).toMatch(/^\/assets\/index-[\w-]+\.js$/);
  expect(scripts.slice(1).filter((path) => !/^\/assets\/rolldown-runtime-[\w-]+\.js$/.test(path))).toEqual([]);
  const firstPaint = scripts.length;

  await signInThroughPage(page, demo.email, demo.password);
  await expect(signedIn(page)).toBeVisible();
  // The frame and then its lazy page arrive as chunks of their own (pages are named …Page.tsx).
  await expect.poll(() => scripts.slice(firstPaint).some((path) => /^\/assets\/[A-Z]\w*Page-[\w-]+\.js$/.test(path)), { message: 'no page chunk loaded after sign-in' }).toBe(true);
  // Besides them come only modules that several lazy chunks share (a control of the frame that a page uses too),
  // in chunks of their own; the main chunk is never loaded again.
  for (const path of scripts.slice(firstPaint)) expect(path).toMatch(/^\/assets\/(?!index-)[\w-]+-[\w-]+\.js$/);
});
