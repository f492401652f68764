import { expect, test } from 'vitest';
import { screen } from '@testing-library/react';
import { renderInApp } from '../../testing/render';
import { WorkRecordDialog } from './WorkRecordDialog';

test('the date field is named 发生日期 under its visible label 日期', async () => {
  renderInApp(<WorkRecordDialog open record={null} error={null} onSave={async () => true} onClose={() => {}} />);
  const field = await screen.findByRole('combobox', { name: '发生日期' });
  expect(field.closest('.fui-Field')?.textContent).toContain('日期');
});
