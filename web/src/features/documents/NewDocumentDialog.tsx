import { useEffect, useEffectEvent, useState } from 'react';
import {
  Button,
  Dialog,
  DialogActions,
  DialogBody,
  DialogContent,
  DialogSurface,
  DialogTitle,
  Dropdown,
  Input,
  Option,
  Spinner,
  Tab,
  TabList,
  Text,
  makeStyles,
  tokens,
} from '@fluentui/react-components';
import { Search } from 'lucide-react';
import type { CloudApi, FormEntry, Page, PageQuery, TemplateRecord } from '@vemo/norvane-api';
import { userMessage } from '../../cloud/userMessage';
import { dialogStackStyle } from '../../shared/controls/dialogStyles';
import { ErrorBar } from '../../shared/controls/ErrorBar';
import { stanceLabel } from '../../shared/documentKinds';
import { defaultStance, domainLabel, STANCES } from './documentLabels';
import { formStance, loadLibrary, visibleForms, visibleTemplates, type DocumentPick, type LibraryTab } from './newDocumentFilters';

const useStyles = makeStyles({
  surface: { width: '720px', maxWidth: 'calc(100vw - 48px)' },
  content: { ...dialogStackStyle, minHeight: '420px' },
  toolbar: { display: 'flex', gap: tokens.spacingHorizontalS, flexWrap: 'wrap' },
  search: { flex: '1 1 220px' },
  stance: { minWidth: '160px' },
  list: { display: 'flex', flexDirection: 'column', gap: '2px', maxHeight: '46vh', overflowY: 'auto' },
  row: {
    display: 'flex',
    alignItems: 'center',
    gap: tokens.spacingHorizontalS,
    justifyContent: 'flex-start',
    textAlign: 'left',
    padding: `${tokens.spacingVerticalS} ${tokens.spacingHorizontalM}`,
    height: 'auto',
    fontWeight: tokens.fontWeightRegular,
  },
  rowText: { display: 'flex', flexDirection: 'column', minWidth: 0, flex: 1 },
  sub: { marginLeft: tokens.spacingHorizontalS, color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
  meta: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
  empty: { color: tokens.colorNeutralForeground3, padding: tokens.spacingVerticalM },
});

export interface NewDocumentCalls {
  listTemplates: (query: PageQuery) => Promise<Page<TemplateRecord>>;
  forms: () => Promise<FormEntry[]>;
  resolve: (body: { form: string; stance: string; causeCode?: string; caseType?: string }) => Promise<{ templateId?: unknown } | null>;
}

/** The dialog's calls on the main service's template library. */
export function newDocumentCalls(main: CloudApi['main']): NewDocumentCalls {
  return {
    listTemplates: (query) => main.documentTemplates.list(query) as never,
    forms: () => main.documentTemplates.forms() as never,
    resolve: main.documentTemplates.resolve,
  };
}

export interface NewDocumentDialogProps {
  open: boolean;
  caseType: string | null;
  caseRole: string | null;
  causeCode: string | null;
  calls: NewDocumentCalls;
  onClose: () => void;
  /** Awaited: the row shows a spinner meanwhile. */
  onPick: (pick: DocumentPick) => Promise<void>;
}

const ALL_STANCES = '';

interface Loaded<T> {
  items: T[] | null;
  error: string | null;
}

function useLoadOnce<T>(open: boolean, load: () => Promise<T[]>, failure: string): Loaded<T> {
  const [state, setState] = useState<Loaded<T> & { started: boolean }>({ items: null, error: null, started: false });
  const fetchItems = useEffectEvent(() =>
    load().then(
      (items) => setState({ items, error: null, started: true }),
      (error: unknown) => setState({ items: null, error: userMessage(error, failure), started: true }),
    ),
  );
  useEffect(() => {
    if (!open || state.started) return;
    setState((s) => ({ ...s, started: true }));
    void fetchItems();
  }, [open, state.started]);
  return state;
}

function templateMeta(template: TemplateRecord): string {
  const parts = [domainLabel(template.domain), stanceLabel(template.stance)];
  if (template.causeScope === 'specific') parts.push('按案由');
  if (template.source === 'tenant' && template.name) parts.push(`本所模板「${template.name}」`);
  return parts.join(' · ');
}

/** 新建文书: the form list and the template library, filtered by stance, tab and search. */
export function NewDocumentDialog({ open, caseType, caseRole, causeCode, calls, onClose, onPick }: NewDocumentDialogProps) {
  const styles = useStyles();
  const library = useLoadOnce(open, () => loadLibrary(calls.listTemplates), '模板库加载失败');
  const forms = useLoadOnce(open, calls.forms, '文书类型加载失败');
  const [search, setSearch] = useState('');
  const [stance, setStance] = useState<string>(() => defaultStance(caseRole));
  const [tab, setTab] = useState<LibraryTab>('forms');
  const [picking, setPicking] = useState<string | null>(null);
  const stanceFilter = stance === ALL_STANCES ? null : stance;

  const pick = async (rowId: string, make: () => Promise<DocumentPick>) => {
    if (picking) return;
    setPicking(rowId);
    try {
      await onPick(await make());
    } finally {
      setPicking(null);
    }
  };

  const pickForm = (entry: FormEntry) =>
    pick(`form:${entry.form}`, async () => {
      const chosen = formStance(entry, stanceFilter);
      const resolved = await calls
        .resolve({ form: entry.form, stance: chosen, ...(causeCode ? { causeCode } : {}), ...(caseType ? { caseType } : {}) })
        .catch(() => null);
      const templateId = typeof resolved?.templateId === 'string' ? resolved.templateId : undefined;
      return { form: entry.form, stance: chosen, ...(templateId ? { templateId } : {}), title: { main: entry.label } };
    });

  const pickTemplate = (template: TemplateRecord) =>
    pick(`template:${template.templateId}`, async () => ({
      form: template.form,
      stance: template.stance,
      templateId: template.templateId,
      title: { main: template.title?.main ?? '' },
    }));

  const rowButton = (id: string, onClick: () => void, body: React.ReactNode) => (
    <Button
      key={id}
      appearance="subtle"
      className={styles.row}
      disabled={picking !== null}
      icon={picking === id ? <Spinner size="tiny" /> : undefined}
      onClick={onClick}
    >
      <span className={styles.rowText}>{body}</span>
    </Button>
  );

  const formRows = () => {
    if (forms.error) return <ErrorBar message={forms.error} />;
    if (!forms.items) return <Text className={styles.empty}>加载文书类型…</Text>;
    const shown = visibleForms(forms.items, stanceFilter, search);
    if (shown.length === 0) return <Text className={styles.empty}>没有匹配的文书类型</Text>;
    return shown.map((entry) =>
      rowButton(
        `form:${entry.form}`,
        () => void pickForm(entry),
        <>
          <Text weight="semibold">{entry.label}</Text>
          <Text className={styles.meta}>{`${(entry.stances ?? []).map(stanceLabel).join(' / ')} · 按本案案由自动匹配模板`}</Text>
        </>,
      ),
    );
  };

  const templateRows = (which: Exclude<LibraryTab, 'forms'>) => {
    if (library.error) return <ErrorBar message={library.error} />;
    if (!library.items) return <Text className={styles.empty}>加载模板库…</Text>;
    const shown = visibleTemplates(library.items, which, caseType, stanceFilter, search);
    if (shown.length === 0) return <Text className={styles.empty}>{which === 'firm' ? '本所还没有派生模板' : '没有匹配的模板'}</Text>;
    return shown.map((template) =>
      rowButton(
        `template:${template.templateId}`,
        () => void pickTemplate(template),
        <>
          <span>
            <Text weight="semibold">{template.title?.main}</Text>
            {template.title?.sub && <span className={styles.sub}>{template.title.sub}</span>}
          </span>
          <Text className={styles.meta}>{templateMeta(template)}</Text>
        </>,
      ),
    );
  };

  return (
    <Dialog open={open} modalType="modal" onOpenChange={(_e, data) => !data.open && picking === null && onClose()}>
      <DialogSurface className={styles.surface}>
        <DialogBody>
          <DialogTitle>新建文书</DialogTitle>
          <DialogContent className={styles.content}>
            <div className={styles.toolbar}>
              <Input
                className={styles.search}
                contentBefore={<Search size={14} />}
                placeholder="搜索文书名称"
                aria-label="搜索文书名称"
                value={search}
                onChange={(_e, data) => setSearch(data.value)}
              />
              <Dropdown
                className={styles.stance}
                aria-label="立场"
                value={stanceFilter === null ? '全部立场' : stanceLabel(stanceFilter)}
                selectedOptions={[stance]}
                onOptionSelect={(_e, data) => setStance(data.optionValue ?? ALL_STANCES)}
              >
                <Option value={ALL_STANCES}>全部立场</Option>
                {STANCES.map((key) => (
                  <Option key={key} value={key}>
                    {stanceLabel(key)}
                  </Option>
                ))}
              </Dropdown>
            </div>
            <TabList selectedValue={tab} onTabSelect={(_e, data) => setTab(data.value as LibraryTab)} aria-label="模板库">
              <Tab value="forms">按文书类型</Tab>
              <Tab value="related">{caseType ? '本案相关' : '相关领域'}</Tab>
              <Tab value="all">全部领域</Tab>
              <Tab value="firm">本所模板</Tab>
            </TabList>
            <div className={styles.list} role="list" aria-label="可选文书">
              {tab === 'forms' ? formRows() : templateRows(tab)}
            </div>
          </DialogContent>
          <DialogActions>
            <Button appearance="secondary" onClick={onClose} disabled={picking !== null}>
              取消
            </Button>
          </DialogActions>
        </DialogBody>
      </DialogSurface>
    </Dialog>
  );
}
