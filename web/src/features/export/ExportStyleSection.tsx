import { useRef, useState, type ReactNode } from 'react';
import { Button, Field, Input, Select, Switch, Text, makeStyles, tokens } from '@fluentui/react-components';
import {
  defaultExportStyle,
  layoutTemplates,
  loadExportStyle,
  saveExportStyle,
  templateById,
  type ExportStyle,
  type Letterhead,
  type TemplateId,
} from '@vemo/doc-export/style';
import { toast } from '../../shared/toast';

export const LOGO_WRONG_TYPE = '只支持 PNG / JPEG 图片';
export const LOGO_READ_FAILED = '读取图片失败';
export const LOGO_TOO_LARGE = '图片太大，请换一张 300KB 以内的';
const kLogoMaxLength = 400_000;

const useStyles = makeStyles({
  section: { display: 'flex', flexDirection: 'column' },
  // Rows sit in the settings card like its other rows: inset from its edges, a line between them.
  row: {
    display: 'grid',
    gridTemplateColumns: 'minmax(180px, 1fr) minmax(240px, 1.4fr)',
    gap: tokens.spacingHorizontalL,
    alignItems: 'start',
    padding: '12px 16px',
    borderTop: `1px solid ${tokens.colorNeutralStroke3}`,
    ':first-child': { borderTop: 'none' },
    '@media (max-width: 1100px)': { gridTemplateColumns: 'minmax(0, 1fr)' },
  },
  label: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalXXS },
  description: { color: tokens.colorNeutralForeground3 },
  control: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalS, minWidth: 0 },
  inline: { display: 'flex', flexWrap: 'wrap', gap: tokens.spacingHorizontalS, alignItems: 'flex-end' },
  number: { width: '110px' },
  grid: { display: 'grid', gridTemplateColumns: 'repeat(2, minmax(0, 1fr))', gap: tokens.spacingHorizontalS },
  logo: {
    width: '160px',
    height: '64px',
    display: 'flex',
    alignItems: 'center',
    justifyContent: 'center',
    border: `1px dashed ${tokens.colorNeutralStroke1}`,
    borderRadius: tokens.borderRadiusMedium,
    color: tokens.colorNeutralForeground3,
    overflow: 'hidden',
  },
  logoImage: { maxWidth: '100%', maxHeight: '100%' },
  picker: { display: 'none' },
});

/** The form: numbers stay texts while being edited, so a half-typed "1." is not lost. */
interface StyleForm {
  style: ExportStyle;
  bodySize: string;
  lineHeight: string;
  marginMm: string;
}

const formOf = (style: ExportStyle): StyleForm => ({
  style,
  bodySize: String(style.bodySize),
  lineHeight: String(style.lineHeight),
  marginMm: String(style.marginMm),
});

// An empty or unreadable text stays a text, so normalisation falls back to the default.
const numberOf = (text: string): unknown => (text.trim() === '' || Number.isNaN(Number(text)) ? text : Number(text));

const kLetterheadFields: [keyof Letterhead, string, string][] = [
  ['firmName', '律所名称', '如 广东某某律师事务所'],
  ['address', '地址', '如 广州市天河区某路 1 号'],
  ['postalCode', '邮编', '510000'],
  ['phone', '电话', '020-00000000'],
  ['lawyer', '承办律师', '姓名'],
  ['licenseNo', '执业证号', '17 位执业证号'],
  ['docNo', '文号前缀', '如 粤某律函'],
];

function readAsDataUrl(file: File): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => (typeof reader.result === 'string' ? resolve(reader.result) : reject(new Error(LOGO_READ_FAILED)));
    reader.onerror = () => reject(new Error(LOGO_READ_FAILED));
    reader.readAsDataURL(file);
  });
}

function Row({ title, description, children }: { title: string; description: string; children: ReactNode }) {
  const styles = useStyles();
  return (
    <div className={styles.row}>
      <div className={styles.label}>
        <Text weight="semibold">{title}</Text>
        <Text size={200} className={styles.description}>
          {description}
        </Text>
      </div>
      <div className={styles.control}>{children}</div>
    </div>
  );
}

/** "导出样式": the house style every Word and PDF export uses, kept on this computer. */
export function ExportStyleSection() {
  const styles = useStyles();
  const [form, setForm] = useState<StyleForm>(() => formOf(loadExportStyle()));
  const picker = useRef<HTMLInputElement>(null);
  const { style } = form;
  const template = templateById(style.template);
  const followingTemplate = template.id !== 'standard' && style.followTemplate;
  const metrics = template.metrics;

  const change = (changes: Partial<ExportStyle>) => setForm((current) => ({ ...current, style: { ...current.style, ...changes } }));
  const changeLetterhead = (changes: Partial<Letterhead>) =>
    setForm((current) => ({ ...current, style: { ...current.style, letterhead: { ...current.style.letterhead, ...changes } } }));

  const pickLogo = async (file: File | undefined) => {
    if (picker.current) picker.current.value = '';
    if (!file) return;
    if (file.type !== 'image/png' && file.type !== 'image/jpeg') {
      toast.error(LOGO_WRONG_TYPE);
      return;
    }
    let dataUrl: string;
    try {
      dataUrl = await readAsDataUrl(file);
    } catch {
      toast.error(LOGO_READ_FAILED);
      return;
    }
    if (dataUrl.length > kLogoMaxLength) {
      toast.error(LOGO_TOO_LARGE);
      return;
    }
    changeLetterhead({ logo: dataUrl });
  };

  const save = () => {
    const saved = saveExportStyle({ ...style, bodySize: numberOf(form.bodySize), lineHeight: numberOf(form.lineHeight), marginMm: numberOf(form.marginMm) });
    setForm(formOf(saved));
    toast.success('已保存，下次导出即生效');
  };
  const restore = () => {
    setForm(formOf(saveExportStyle(defaultExportStyle())));
    toast.success('已恢复默认');
  };

  return (
    <section className={styles.section} aria-label="导出样式">
      <Row title="版式模板" description={template.description}>
        <Select aria-label="版式模板" value={style.template} onChange={(_e, data) => change({ template: data.value as TemplateId })}>
          {layoutTemplates.map((option) => (
            <option key={option.id} value={option.id}>
              {option.name}
            </option>
          ))}
        </Select>
      </Row>
      {template.id !== 'standard' && (
        <Row
          title="字号与页边距跟随模板"
          description={`${metrics.bodyFont} ${metrics.bodySize}pt · ${metrics.lineHeight} 倍行距 · 边距 ${metrics.margins.top}/${metrics.margins.left}mm；关掉后用下面的正文设置`}
        >
          <Switch aria-label="字号与页边距跟随模板" checked={style.followTemplate} onChange={(_e, data) => change({ followTemplate: data.checked })} />
        </Row>
      )}
      <Row title="正文字体" description="只影响 Word；PDF 固定内嵌思源宋以保证中文显示">
        <Input aria-label="正文字体" placeholder="宋体" disabled={followingTemplate} value={style.bodyFont} onChange={(_e, data) => change({ bodyFont: data.value })} />
      </Row>
      <Row title="版式" description={followingTemplate ? '当前跟随模板，这三项暂不生效' : '字号 8–18pt · 行距 1–3 倍 · 页边距 10–40mm；超出范围会退回默认'}>
        <div className={styles.inline}>
          {(
            [
              ['bodySize', '字号（pt）'],
              ['lineHeight', '行距（倍）'],
              ['marginMm', '页边距（mm）'],
            ] as const
          ).map(([key, label]) => (
            <Field key={key} label={label}>
              <Input
                className={styles.number}
                inputMode="decimal"
                disabled={followingTemplate}
                value={form[key]}
                onChange={(_e, data) => setForm((current) => ({ ...current, [key]: data.value }))}
              />
            </Field>
          ))}
        </div>
      </Row>
      <Row title="律所抬头" description="只写在封面、抬头、页脚与落款，不改正文。律师函与法律意见书会用到全部项，诉讼文书与标准模板只用落款">
        <div className={styles.grid}>
          {kLetterheadFields.map(([key, label, placeholder]) => (
            <Field key={key} label={label}>
              <Input placeholder={placeholder} value={style.letterhead[key]} onChange={(_e, data) => changeLetterhead({ [key]: data.value })} />
            </Field>
          ))}
        </div>
      </Row>
      <Row title="标志图" description="PNG / JPEG，300KB 以内；放在封面与抬头顶部">
        <div className={styles.inline}>
          <div className={styles.logo}>
            {style.letterhead.logo ? <img className={styles.logoImage} src={style.letterhead.logo} alt="律所标志图预览" /> : <Text size={200}>未设置</Text>}
          </div>
          <input
            ref={picker}
            className={styles.picker}
            type="file"
            accept="image/png,image/jpeg"
            aria-label="选择标志图"
            onChange={(event) => void pickLogo(event.target.files?.[0])}
          />
          <Button onClick={() => picker.current?.click()}>{style.letterhead.logo ? '更换' : '选择图片'}</Button>
          {style.letterhead.logo && <Button onClick={() => changeLetterhead({ logo: '' })}>移除</Button>}
        </div>
      </Row>
      <Row title="文末落款" description="留空时律师函 / 意见书用律所名称；导出时右对齐附在正文之后">
        <Input aria-label="文末落款" placeholder="如 广东某某律师事务所" value={style.signature} onChange={(_e, data) => change({ signature: data.value })} />
      </Row>
      <Row title="显示导出日期" description="封面与落款末尾加上导出当天的日期">
        <Switch aria-label="显示导出日期" checked={style.showDate} onChange={(_e, data) => change({ showDate: data.checked })} />
      </Row>
      <Row title="空项留横线手填" description="抬头与落款里没填的项留「＿＿＿」，打印后手写">
        <Switch aria-label="空项留横线手填" checked={style.blankLines} onChange={(_e, data) => change({ blankLines: data.checked })} />
      </Row>
      <Row title="保存" description="这份设置只在这台电脑生效——服务端偏好字段装不下，暂不跨设备同步">
        <div className={styles.inline}>
          <Button onClick={restore}>恢复默认</Button>
          <Button appearance="primary" onClick={save}>
            保存
          </Button>
        </div>
      </Row>
    </section>
  );
}
