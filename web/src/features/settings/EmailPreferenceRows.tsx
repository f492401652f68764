import { useCallback, useEffect, useState } from 'react';
import { Switch } from '@fluentui/react-components';
import type { ApiRecord, CloudApi } from '@vemo/norvane-api';
import { userMessage } from '../../cloud/userMessage';
import { RetryBar } from '../../shared/controls/RetryBar';
import { SettingRow } from '../../shared/controls/SettingRow';
import { toast } from '../../shared/toast';

export const EMAIL_SWITCHES = [
  { key: 'emailReminders', title: '邮件期限提醒', description: '期限到期前按提醒规则发送到登录邮箱' },
  { key: 'emailDailyReport', title: '邮件办案日报', description: '每天早上把当日到期、逾期与新增材料汇总发到邮箱' },
] as const;

/** The e-mail switches: each toggle shows at once and sends the whole record; a failure puts the old one back. */
export function EmailPreferenceRows({ api }: { api: CloudApi }) {
  const [record, setRecord] = useState<ApiRecord | null>(null);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);

  const load = useCallback(async () => {
    setLoadError(null);
    try {
      setRecord(await api.main.notifications.preference());
    } catch (error) {
      setLoadError(userMessage(error, '偏好加载失败'));
    }
  }, [api]);
  useEffect(() => {
    void load();
  }, [load]);

  const toggle = async (key: string, value: boolean) => {
    if (!record) return;
    const previous = record;
    const next = { ...record, [key]: value };
    setRecord(next);
    setSaving(true);
    try {
      setRecord(await api.main.notifications.updatePreference(next));
    } catch (error) {
      setRecord(previous);
      toast.error(userMessage(error, '保存失败'));
    } finally {
      setSaving(false);
    }
  };

  return (
    <>
      {loadError && <RetryBar message={loadError} onRetry={() => void load()} />}
      {EMAIL_SWITCHES.map((entry) => (
        <SettingRow
          key={entry.key}
          title={entry.title}
          description={entry.description}
          control={
            <Switch
              aria-label={entry.title}
              checked={record?.[entry.key] === true}
              disabled={record === null || saving}
              onChange={(_e, data) => void toggle(entry.key, data.checked)}
            />
          }
        />
      ))}
    </>
  );
}
