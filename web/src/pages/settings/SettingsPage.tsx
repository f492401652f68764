import { useEffect, useMemo, useState } from 'react';
import { Button, Text, makeStyles, tokens } from '@fluentui/react-components';
import { FirmTemplatesSection } from '../../features/admin/FirmTemplatesSection';
import { RecycleBinSection } from '../../features/admin/RecycleBinSection';
import { TeamSection } from '../../features/admin/TeamSection';
import { ExportStyleSection } from '../../features/export/ExportStyleSection';
import { FONT_SIZE_OPTIONS, THEME_OPTIONS, type AppearanceStore } from '../../features/appearance/appearanceStore';
import { ABOUT_DESCRIPTION, serverEnvironment } from '../../features/settings/about';
import { EmailPreferenceRows } from '../../features/settings/EmailPreferenceRows';
import { FeedbackRows } from '../../features/settings/FeedbackRows';
import type { SettingItem } from '../../features/settings/settingsModel';
import { SettingsView } from '../../features/settings/SettingsView';
import { WritingPreferenceRows } from '../../features/settings/WritingPreferenceRows';
import { ChangePasswordDialog, EditProfileDialog, JoinFirmDialog, PROFILE_FIELDS } from '../../features/session/AccountDialogs';
import { useSessionServices } from '../../features/session/sessionServices';
import { useProfile, useSession, useTenantList, useTenantName } from '../../features/session/useAccount';
import { UpdateRow } from '../../features/update/UpdateRow';
import type { UpdateStore } from '../../features/update/updateStore';
import { apiBaseUrl } from '../../cloud/cloudApi';
import { VEMO_API_ORIGIN } from '../../deploy';
import { appVersion } from '../../platform/appInfo';
import { OptionSelect } from '../../shared/controls/OptionSelect';
import { SegmentedChoice } from '../../shared/controls/SegmentedChoice';
import { useStore } from '../../shared/store';

// The web client's own version until the shell reports the application's.
const COMPILED_VERSION = '0.1.2';

const useStyles = makeStyles({
  danger: {
    backgroundColor: tokens.colorPaletteRedBackground3,
    ':hover': { backgroundColor: tokens.colorPaletteRedForeground1 },
    ':hover:active': { backgroundColor: tokens.colorPaletteRedForeground1 },
  },
});

type AccountDialog = 'password' | 'profile' | 'firm' | null;

export interface SettingsPageProps {
  update: UpdateStore;
  appearance: AppearanceStore;
  signingOut: boolean;
  onSignOut: () => void;
  onClose: () => void;
  onOpenNotifications: () => void;
  /** A restore from the recycle bin changed the case list. */
  onRestored: () => void;
}

function useAppVersion(): string {
  const [version, setVersion] = useState(COMPILED_VERSION);
  useEffect(() => {
    let live = true;
    appVersion()
      .then((v) => live && v && setVersion(v))
      .catch(() => undefined);
    return () => {
      live = false;
    };
  }, []);
  return version;
}

/** The settings view with every section's items, wired to the session, the appearance and the updater. */
export function SettingsPage({ update, appearance: appearanceStore, signingOut, onSignOut, onClose, onOpenNotifications, onRestored }: SettingsPageProps) {
  const styles = useStyles();
  const { api, account } = useSessionServices();
  const session = useSession();
  const profile = useProfile();
  const tenantName = useTenantName();
  const tenants = useTenantList();
  const appearance = useStore(appearanceStore.state, (s) => s);
  const version = useAppVersion();
  const [dialog, setDialog] = useState<AccountDialog>(null);
  const closeDialog = () => setDialog(null);

  const items = useMemo<SettingItem[]>(() => {
    const tenantControl =
      tenants && tenants.length > 1 ? (
        <OptionSelect
          ariaLabel="所在律所"
          value={session.tenantId ?? ''}
          options={tenants.map((t) => ({ value: t.id, label: t.type === 'personal' ? `${t.name}（个人空间）` : t.name }))}
          onChange={(id) => account.switchTenant(id)}
        />
      ) : (
        <Text>{session.tenantId ? (tenantName ?? '—') : '未加入律所'}</Text>
      );
    return [
      {
        section: 'appearance',
        title: '主题',
        description: '跟随系统深浅色，或固定为浅色 / 深色',
        control: <SegmentedChoice ariaLabel="主题" options={THEME_OPTIONS} value={appearance.theme} onChange={appearanceStore.setTheme} />,
      },
      {
        section: 'appearance',
        title: '字体大小',
        description: '整页按比例缩放，与 App 三档一致',
        control: <SegmentedChoice ariaLabel="字体大小" options={FONT_SIZE_OPTIONS} value={appearance.fontSize} onChange={appearanceStore.setFontSize} />,
      },
      ...PROFILE_FIELDS.map<SettingItem>((field) => ({
        section: 'account',
        block: '个人资料',
        title: field.label,
        control: <Text>{profile?.profile?.[field.key] || '未填写'}</Text>,
      })),
      {
        section: 'account',
        block: '个人资料',
        title: '编辑资料',
        description: '姓名、律所、执业证号、手机、职务一次填好；姓名用于问候与文书署名',
        control: <Button onClick={() => setDialog('profile')}>编辑…</Button>,
      },
      { section: 'account', title: '登录邮箱', description: '当前登录的账号', control: <Text>{session.email ?? '—'}</Text> },
      {
        section: 'account',
        title: '所在律所',
        description: '案件、材料与文书都归属于所在的律所或团队；加入了多个的可以在这里切换，切换后重新加载',
        control: tenantControl,
      },
      {
        section: 'account',
        title: '修改密码',
        description: '邮箱验证码验证后设置新密码',
        control: (
          <Button disabled={!session.email} onClick={() => setDialog('password')}>
            修改…
          </Button>
        ),
      },
      {
        section: 'account',
        title: '加入律所',
        description: '输入律所发来的邀请码，加入后共享案件与材料',
        control: <Button onClick={() => setDialog('firm')}>输入邀请码…</Button>,
      },
      {
        section: 'account',
        title: '退出登录',
        description: '清除本机登录态；本机登记的文件夹与文件不受影响',
        control: (
          <Button appearance="primary" className={styles.danger} disabled={signingOut} onClick={onSignOut}>
            {signingOut ? '正在退出…' : '退出登录'}
          </Button>
        ),
      },
      { section: 'notify', title: '邮件通知', description: '邮件期限提醒 · 邮件办案日报', ownRows: true, control: <EmailPreferenceRows api={api} /> },
      {
        section: 'notify',
        title: '通知中心',
        description: '期限提醒、办案日报与系统消息在左侧导航栏的「通知」里查看',
        control: <Button onClick={onOpenNotifications}>打开通知面板</Button>,
      },
      { section: 'writing', title: '写作偏好', description: '语气 · 篇幅 · 风格备注 · 记忆条目 · 记忆候选', ownRows: true, control: <WritingPreferenceRows api={api} /> },
      {
        section: 'team',
        title: '团队',
        description: '律所成员与邀请 · 角色 · 团队名',
        ownRows: true,
        control: <TeamSection api={api} tenantId={session.tenantId} email={session.email} />,
      },
      {
        section: 'docStyle',
        title: '导出样式',
        description: '版式模板 · 字体字号 · 律所抬头与标志 · 落款；对导出的 Word / PDF 生效',
        ownRows: true,
        control: <ExportStyleSection />,
      },
      {
        section: 'templates',
        title: '文书模板',
        description: '派生本所模板 · 启用 / 退役 · 字段覆盖',
        ownRows: true,
        control: <FirmTemplatesSection api={api} />,
      },
      {
        section: 'recycle',
        title: '回收站',
        description: '恢复删除的案件、工作区、文书、材料与当事人',
        ownRows: true,
        control: <RecycleBinSection api={api} onRestored={onRestored} />,
      },
      { section: 'feedback', title: '反馈', description: '提交问题与建议 · 我的反馈处理状态', ownRows: true, control: <FeedbackRows api={api} /> },
      { section: 'about', title: '维墨 · 桌面端', description: ABOUT_DESCRIPTION, control: <Text>{`v${version}`}</Text> },
      {
        section: 'about',
        title: '软件更新',
        description: '有新版本时一键下载安装，重启即生效，不用重新下载安装包',
        control: <UpdateRow update={update} current={version} />,
      },
      {
        section: 'about',
        title: '服务端',
        description: '案件、材料、文书与问答的数据来源',
        control: <Text>{serverEnvironment(apiBaseUrl() || VEMO_API_ORIGIN)}</Text>,
      },
    ];
  }, [account, api, appearance, appearanceStore, onOpenNotifications, onRestored, onSignOut, profile, session, signingOut, styles, tenantName, tenants, update, version]);

  return (
    <>
      <SettingsView items={items} onClose={onClose} />
      <EditProfileDialog open={dialog === 'profile'} onClose={closeDialog} />
      <ChangePasswordDialog open={dialog === 'password'} onClose={closeDialog} email={session.email ?? ''} />
      <JoinFirmDialog open={dialog === 'firm'} onClose={closeDialog} />
    </>
  );
}
