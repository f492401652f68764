import { expect, test } from 'vitest';
import { act, fireEvent, screen } from '@testing-library/react';
import type { VoiceFillHost } from '../../shared/hooks/useVoiceFilled';
import { renderInApp } from '../../testing/render';
import { PartyDialog } from './PartyDialog';

test('a spoken party merges into what was typed and marks only the fields it filled', () => {
  let host: VoiceFillHost | null = null;
  renderInApp(
    <PartyDialog
      open
      party={null}
      error={null}
      onSave={async () => true}
      onClose={() => {}}
      voice={(given) => {
        host = given;
        return null;
      }}
    />,
  );
  const [address, phone] = screen.getAllByPlaceholderText('可留空');
  fireEvent.change(phone, { target: { value: '021-5555' } });
  act(() => host!.onText('对方是被告北辰贸易有限公司，住所地上海市浦东新区世纪大道100号'));

  expect(screen.getByPlaceholderText('张三 / 某某有限公司')).toHaveProperty('value', '北辰贸易有限公司');
  expect(address).toHaveProperty('value', '上海市浦东新区世纪大道100号');
  expect(phone).toHaveProperty('value', '021-5555');
  const marked = [...document.querySelectorAll('[data-voice-filled="true"] label')].map((label) => label.textContent?.replace('*', '').trim());
  expect(marked).toEqual(['姓名 / 名称', '诉讼地位', '立场', '主体类型', '送达地址']);
  expect(screen.getByRole('combobox', { name: '诉讼地位' }).textContent).toContain('被告');
});
