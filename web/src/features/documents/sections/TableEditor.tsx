import { useState } from 'react';
import { Button, Textarea, makeStyles, tokens } from '@fluentui/react-components';
import { Plus, Trash2 } from 'lucide-react';
import { EditorFrame } from './EditorFrame';
import { tableGrid, tableRowsToSave } from './editorValues';
import type { TableContent } from './sectionModel';

export interface TableEditorProps {
  content: TableContent;
  /** Gives the new content to save; resolves once the save is over. */
  onSave: (content: TableContent) => Promise<unknown>;
  onCancel: () => void;
}

const useStyles = makeStyles({
  scroll: { overflowX: 'auto' },
  grid: { display: 'grid', gap: tokens.spacingHorizontalS, alignItems: 'start' },
  head: { fontWeight: tokens.fontWeightSemibold, color: tokens.colorNeutralForeground2 },
  cell: { minWidth: '160px' },
  add: { alignSelf: 'flex-start' },
});

/** The table editor: one text area per cell, rows removed and added; blank rows are dropped on saving. */
export function TableEditor({ content, onSave, onCancel }: TableEditorProps) {
  const styles = useStyles();
  const [{ columns, rows }, setGrid] = useState(() => tableGrid(content));
  const names = Array.from({ length: columns }, (_, index) => content.columns[index] ?? '');
  const setRows = (next: string[][]) => setGrid({ columns, rows: next });
  const setCell = (rowIndex: number, column: number, value: string) =>
    setRows(rows.map((row, index) => (index === rowIndex ? row.map((cell, c) => (c === column ? value : cell)) : row)));

  return (
    <EditorFrame onSave={() => onSave({ kind: 'table', columns: content.columns, rows: tableRowsToSave(rows) })} onCancel={onCancel}>
      <div className={styles.scroll}>
        <div className={styles.grid} style={{ gridTemplateColumns: `repeat(${columns}, minmax(160px, 1fr)) auto` }}>
          {columns > 1 && (
            <>
              {names.map((name, index) => (
                <div key={index} className={styles.head}>
                  {name}
                </div>
              ))}
              <div />
            </>
          )}
          {rows.map((row, rowIndex) => (
            <div key={rowIndex} style={{ display: 'contents' }}>
              {row.map((cell, column) => (
                <Textarea
                  key={column}
                  className={styles.cell}
                  aria-label={`第 ${rowIndex + 1} 行${names[column]}`}
                  rows={columns === 1 ? 3 : 2}
                  resize="vertical"
                  value={cell}
                  onChange={(_event, data) => setCell(rowIndex, column, data.value)}
                />
              ))}
              <Button
                appearance="subtle"
                icon={<Trash2 size={16} />}
                aria-label={`删除第 ${rowIndex + 1} 行`}
                title={`删除第 ${rowIndex + 1} 行`}
                onClick={() => setRows(rows.filter((_row, index) => index !== rowIndex))}
              />
            </div>
          ))}
        </div>
      </div>
      <Button className={styles.add} appearance="secondary" icon={<Plus size={16} />} onClick={() => setRows([...rows, new Array<string>(columns).fill('')])}>
        添加一行
      </Button>
    </EditorFrame>
  );
}
