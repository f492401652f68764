import { useCallback, useEffect, useState } from 'react';
import { Button, Menu, MenuItem, MenuList, MenuPopover, MenuTrigger, Text, makeStyles, tokens } from '@fluentui/react-components';
import { MoreHorizontal } from 'lucide-react';
import type { ApiRecord, CloudApi } from '@vemo/norvane-api';
import { userMessage } from '../../cloud/userMessage';
import { SettingRow } from '../../shared/controls/SettingRow';
import { StatusBadge } from '../../shared/controls/StatusBadge';
import { dateTimeLabel } from '../../shared/dates';
import { toast } from '../../shared/toast';
import { FirmTemplateDialog } from './FirmTemplateDialog';
import {
  FIRM_TEMPLATE_STATUS,
  readFirmTemplate,
  readPlatformTemplate,
  templateActions,
  type FirmTemplate,
  type PlatformTemplate,
  type TemplateAction,
} from './firmTemplates';

const useStyles = makeStyles({
  list: { listStyle: 'none', margin: 0, padding: 0, display: 'flex', flexDirection: 'column', gap: '6px' },
  entry: { display: 'flex', alignItems: 'center', gap: '10px', minHeight: '32px' },
  body: { display: 'flex', flexDirection: 'column', flexGrow: 1, minWidth: 0 },
  title: { display: 'flex', alignItems: 'center', gap: '8px', flexWrap: 'wrap', overflowWrap: 'anywhere' },
  meta: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200, overflowWrap: 'anywhere' },
  muted: { color: tokens.colorNeutralForeground3 },
});

type Listing = { state: 'loading' } | { state: 'loaded'; templates: FirmTemplate[]; message: string | null };

const ACTION_LABELS: Readonly<Record<TemplateAction, string>> = { edit: '编辑…', activate: '启用', retire: '退役', remove: '删除' };

/** The firm's own templates over the platform's: derive, edit, activate, retire, delete into the bin. */
export function FirmTemplatesSection({ api }: { api: CloudApi }) {
  const styles = useStyles();
  const [listing, setListing] = useState<Listing>({ state: 'loading' });
  const [platform, setPlatform] = useState<PlatformTemplate[]>([]);
  const [editing, setEditing] = useState<FirmTemplate | 'new' | null>(null);
  const [busy, setBusy] = useState<ReadonlySet<string>>(new Set());

  const load = useCallback(async () => {
    try {
      const page = await api.main.tenantTemplates.list({ current: 1, pageSize: 100 });
      setListing({ state: 'loaded', templates: (page.records as ApiRecord[]).map(readFirmTemplate), message: null });
    } catch (error) {
      setListing({ state: 'loaded', templates: [], message: userMessage(error, '模板加载失败') });
    }
  }, [api]);

  useEffect(() => {
    void load();
    let live = true;
    api.main.documentTemplates
      .list({ current: 1, pageSize: 100 })
      // The firm's own active templates come back in the library too; only the platform's are bases.
      .then((page) => {
        const records = (page.records as ApiRecord[]).filter((r) => r.source !== 'tenant');
        if (live) setPlatform(records.map(readPlatformTemplate));
      })
      .catch(() => undefined);
    return () => {
      live = false;
    };
  }, [api, load]);

  const act = async (template: FirmTemplate, action: Exclude<TemplateAction, 'edit'>) => {
    setBusy((current) => new Set(current).add(template.id));
    try {
      const calls = api.main.tenantTemplates;
      if (action === 'activate') await calls.activate(template.id, template.version);
      else if (action === 'retire') await calls.retire(template.id, template.version);
      else await calls.remove(template.id);
      const outcome = { activate: '已启用', retire: '已退役', remove: '已删除，可在回收站找回' }[action];
      toast.success(`「${template.name}」${outcome}`);
      await load();
    } catch (error) {
      toast.error(userMessage(error, '操作失败'));
    } finally {
      setBusy((current) => {
        const next = new Set(current);
        next.delete(template.id);
        return next;
      });
    }
  };

  const choose = (template: FirmTemplate, action: TemplateAction) => {
    if (action === 'edit') setEditing(template);
    else void act(template, action);
  };

  return (
    <>
      <SettingRow
        title="派生本所模板"
        description="基于平台模板定制本所版本；启用后在起草文书时可选"
        control={
          <Button disabled={platform.length === 0} onClick={() => setEditing('new')}>
            新建…
          </Button>
        }
      />
      <SettingRow title="本所模板">
        {listing.state === 'loading' ? (
          <Text className={styles.muted}>正在加载…</Text>
        ) : listing.message !== null ? (
          <Text className={styles.muted}>{listing.message}</Text>
        ) : listing.templates.length === 0 ? (
          <Text className={styles.muted}>还没有派生模板；起草时用的是平台模板</Text>
        ) : (
          <ul className={styles.list} aria-label="本所模板">
            {listing.templates.map((template) => {
              const status = FIRM_TEMPLATE_STATUS[template.status];
              return (
                <li key={template.id} className={styles.entry}>
                  <div className={styles.body}>
                    <span className={styles.title}>
                      <Text weight="semibold">{template.name}</Text>
                      <StatusBadge variant={status.badge}>{status.label}</StatusBadge>
                      {template.baseOutdated && <StatusBadge variant="accent">基模板已更新</StatusBadge>}
                    </span>
                    <Text className={styles.meta}>
                      {`基于 ${template.baseTemplateId} v${template.baseVersion} · 更新于 ${dateTimeLabel(template.updatedAt)}`}
                    </Text>
                  </div>
                  <Menu>
                    <MenuTrigger disableButtonEnhancement>
                      <Button
                        appearance="subtle"
                        aria-label="模板操作"
                        icon={<MoreHorizontal size={16} />}
                        disabled={busy.has(template.id)}
                      />
                    </MenuTrigger>
                    <MenuPopover>
                      <MenuList>
                        {templateActions(template.status).map((action) => (
                          <MenuItem key={action} onClick={() => choose(template, action)}>
                            {ACTION_LABELS[action]}
                          </MenuItem>
                        ))}
                      </MenuList>
                    </MenuPopover>
                  </Menu>
                </li>
              );
            })}
          </ul>
        )}
      </SettingRow>
      <FirmTemplateDialog
        api={api}
        editing={editing}
        platform={platform}
        onSaved={() => {
          setEditing(null);
          void load();
        }}
        onClose={() => setEditing(null)}
      />
    </>
  );
}
