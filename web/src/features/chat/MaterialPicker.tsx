import { useState } from 'react';
import { Button, Input, Text, makeStyles, tokens } from '@fluentui/react-components';
import { Search, X } from 'lucide-react';
import type { ReferenceItem } from '../../shared/referenceSet';
import { MATERIAL_SEARCH_FROM, filterMaterials } from './materialPicker';

const useStyles = makeStyles({
  panel: {
    display: 'flex',
    flexDirection: 'column',
    gap: '6px',
    padding: '8px 10px',
    border: `1px solid ${tokens.colorNeutralStroke2}`,
    borderRadius: tokens.borderRadiusMedium,
    backgroundColor: tokens.colorNeutralBackground1,
    boxShadow: tokens.shadow8,
  },
  head: { display: 'flex', alignItems: 'center', gap: '6px' },
  grow: { flexGrow: 1 },
  hint: { color: tokens.colorNeutralForeground3 },
  list: { display: 'flex', flexDirection: 'column', gap: '2px', maxHeight: '220px', overflowY: 'auto', margin: 0, padding: 0, listStyle: 'none' },
  item: { width: '100%', justifyContent: 'flex-start', gap: '8px', fontWeight: tokens.fontWeightRegular },
  title: { flexGrow: 1, minWidth: 0, overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap', textAlign: 'left' },
  meta: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
});

export interface MaterialPickerProps {
  materials: readonly ReferenceItem[];
  /** File ids already attached or referenced: shown as "已引用" and not offered. */
  takenIds: ReadonlySet<string>;
  onPick: (material: ReferenceItem) => void;
  onClose: () => void;
}

/** 引用案卷材料: the case's materials to put into 重点参考. */
export function MaterialPicker({ materials, takenIds, onPick, onClose }: MaterialPickerProps) {
  const styles = useStyles();
  const [query, setQuery] = useState('');
  const searchable = materials.length >= MATERIAL_SEARCH_FROM;
  const shown = searchable ? filterMaterials(materials, query) : materials;

  return (
    <div
      className={styles.panel}
      role="dialog"
      aria-label="引用案卷材料"
      onKeyDown={(event) => {
        if (event.key !== 'Escape') return;
        event.stopPropagation();
        onClose();
      }}
    >
      <div className={styles.head}>
        <Text weight="semibold" className={styles.grow}>
          引用案卷材料
        </Text>
        <Button size="small" appearance="subtle" icon={<X size={14} />} aria-label="关闭" onClick={onClose} />
      </div>
      <Text size={200} className={styles.hint}>
        选中的材料进「重点参考」，之后每轮提问都带上，直到你移除
      </Text>
      {searchable && (
        <Input size="small" contentBefore={<Search size={14} />} placeholder="搜材料名或分类" aria-label="搜材料名或分类" value={query} onChange={(_, data) => setQuery(data.value)} />
      )}
      {materials.length === 0 ? (
        <Text size={200} className={styles.hint}>
          案卷里还没有已归档的材料。先在「材料」里上传，归档后就能在这里引用。
        </Text>
      ) : shown.length === 0 ? (
        <Text size={200} className={styles.hint}>
          没有匹配的材料
        </Text>
      ) : (
        <ul className={styles.list}>
          {shown.map((material) => {
            const taken = takenIds.has(material.fileId);
            return (
              <li key={material.fileId}>
                <Button appearance="subtle" size="small" className={styles.item} disabled={taken} onClick={() => onPick(material)}>
                  <span className={styles.title}>{material.title}</span>
                  <span className={styles.meta}>{taken ? '已引用' : material.category}</span>
                </Button>
              </li>
            );
          })}
        </ul>
      )}
    </div>
  );
}
