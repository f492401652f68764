import { useState } from 'react';
import { describe, expect, test } from 'vitest';
import { fireEvent, screen, within } from '@testing-library/react';
import { renderInApp } from '../../testing/render';
import { civilTimelineTrack } from '../../testing/timelineFakes';
import { EventPicker } from './EventPicker';

function Picker({ stageCode }: { stageCode: string | null }) {
  const [selected, setSelected] = useState<string | null>(null);
  return (
    <>
      <EventPicker events={civilTimelineTrack.events} stageCodes={civilTimelineTrack.stages.map((s) => s.code)} stageCode={stageCode} selected={selected} onSelect={setSelected} />
      <output>{selected ?? '无'}</output>
    </>
  );
}

const box = () => screen.getByRole('combobox', { name: '事件类型' }) as HTMLInputElement;

describe('the event picker', () => {
  test('lists groups under their labels, filters by name or code, and names the choice', () => {
    const { container } = renderInApp(<Picker stageCode="hearing.first_instance" />);
    expect(container.querySelector('.event-picker')).toBeTruthy();
    fireEvent.click(box());
    const groups = screen.getAllByRole('group').filter((g) => g.getAttribute('aria-label') !== '常用事件');
    expect(groups.map((g) => g.textContent)).toEqual(['一审程序法院立案收到开庭传票', '二审程序提起上诉', '案件事实出借款项']);

    fireEvent.change(box(), { target: { value: 'APPEAL' } });
    expect(screen.getAllByRole('option').map((o) => o.textContent)).toEqual(['提起上诉']);
    fireEvent.click(screen.getByRole('option', { name: '提起上诉' }));
    expect(screen.getByText('appeal_filed')).toBeTruthy();
    expect(box().value).toBe('提起上诉');

    fireEvent.change(box(), { target: { value: '仲裁' } });
    fireEvent.keyDown(box(), { key: 'ArrowDown' });
    const none = screen.getByText('没有匹配的事件').closest('[role="option"]');
    expect(none?.getAttribute('aria-disabled')).toBe('true');
    fireEvent.blur(box());
    expect(box().value).toBe('提起上诉');
  });

  test('quick picks follow the stage; none outside the mapped stages', () => {
    renderInApp(<Picker stageCode="hearing.first_instance" />);
    const picks = screen.getByRole('group', { name: '常用事件' });
    fireEvent.click(within(picks).getByRole('button', { name: '收到开庭传票' }));
    expect(within(picks).getByRole('button', { name: '收到开庭传票' }).getAttribute('aria-pressed')).toBe('true');
    expect(box().value).toBe('收到开庭传票');
  });

  test('no quick picks before litigation', () => {
    renderInApp(<Picker stageCode="prelitigation" />);
    expect(screen.queryByRole('group', { name: '常用事件' })).toBeNull();
  });
});
