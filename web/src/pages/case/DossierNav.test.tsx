import { useState } from 'react';
import { act, fireEvent, screen, within } from '@testing-library/react';
import { expect, test, vi } from 'vitest';
import type { MergedRow } from '../../features/materials/mergeRows';
import { createReferenceSet } from '../../shared/referenceSet';
import { materialRow } from '../../testing/builders';
import { renderInApp } from '../../testing/render';
import { dossierSlice } from './dossier';
import { DossierNav } from './DossierNav';

const row = (n: number, cloud = true): MergedRow => ({
  key: `r-${n}`,
  name: `材料${n}.pdf`,
  place: cloud ? 'cloud' : 'local',
  category: '证据',
  size: '',
  time: '',
  local: null,
  cloud: cloud ? materialRow(String(n)) : null,
});

test.each([
  [12, 8, '还有 4 份，查看全部'],
  [8, 8, null],
  [9, 8, '还有 1 份，查看全部'],
  [0, 0, null],
])('%i rows show %i and %s', (count, shown, more) => {
  const result = dossierSlice(Array.from({ length: count }, (_, i) => i));
  expect(result.shown).toHaveLength(shown);
  expect(result.more).toBe(more);
});

test('the dossier: 8 of 12 rows, the rest opens the files tab, a second click clears the selection, references toggle', () => {
  const rows = Array.from({ length: 12 }, (_, i) => row(i + 1, i !== 1));
  const references = createReferenceSet();
  for (let n = 20; n < 29; n += 1) references.add({ fileId: `f-${n}`, title: `旧${n}`, category: '' });
  const onChoose = vi.fn();
  const Harness = ({ selected }: { selected: MergedRow | null }) => (
    <DossierNav rows={rows} pendingTasks={[]} eventCount={3} selected={selected} references={references} onChoose={onChoose} />
  );
  let select: (row: MergedRow | null) => void = () => {};
  function Host() {
    const [selected, setSelected] = useState<MergedRow | null>(null);
    select = setSelected;
    return <Harness selected={selected} />;
  }
  renderInApp(<Host />);
  const nav = within(screen.getByRole('navigation', { name: '案卷' }));
  expect(nav.getAllByRole('button', { name: /^材料\d+\.pdf/ })).toHaveLength(8);
  fireEvent.click(nav.getByRole('button', { name: '还有 4 份，查看全部' }));
  expect(onChoose).toHaveBeenLastCalledWith({ kind: 'group', key: 'files' });
  expect(nav.queryByRole('button', { name: '加入重点参考：材料2.pdf' })).toBeNull();

  fireEvent.click(nav.getByRole('button', { name: '加入重点参考：材料1.pdf' }));
  expect(references.has('f-1')).toBe(true);
  expect(nav.getByRole('button', { name: '移出重点参考：材料1.pdf' }).getAttribute('aria-pressed')).toBe('true');
  fireEvent.click(nav.getByRole('button', { name: '加入重点参考：材料3.pdf' }));
  expect(references.has('f-3')).toBe(false);
  expect(references.items.get()).toHaveLength(10);

  fireEvent.click(nav.getByRole('button', { name: /^材料4\.pdf/ }));
  expect(onChoose).toHaveBeenLastCalledWith({ kind: 'material', row: rows[3] });
  act(() => select(rows[3]));
  expect(nav.getByRole('button', { name: /^材料4\.pdf/ }).getAttribute('aria-current')).toBe('true');
  fireEvent.click(nav.getByRole('button', { name: '收起材料' }));
  expect(nav.queryByRole('button', { name: /^材料4\.pdf/ })).toBeNull();
});
