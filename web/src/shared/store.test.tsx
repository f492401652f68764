import { expect, test, vi } from 'vitest';
import { act, render, screen } from '@testing-library/react';
import { createStore, useStore } from './store';

test('set replaces the state and tells each subscriber until it leaves; the same value tells nobody', () => {
  const store = createStore({ n: 1 });
  const first = vi.fn();
  const second = vi.fn();
  const stopFirst = store.subscribe(first);
  store.subscribe(second);
  store.set({ n: 2 });
  stopFirst();
  store.set((previous) => ({ n: previous.n + 1 }));
  store.set(store.get());
  expect(store.get()).toEqual({ n: 3 });
  expect(first.mock.calls).toEqual([[{ n: 2 }]]);
  expect(second.mock.calls).toEqual([[{ n: 2 }], [{ n: 3 }]]);
});

test('a component shows the selected part and renders again only when that part changes', () => {
  const store = createStore({ name: '甲', other: 0 });
  let renders = 0;
  function Name() {
    renders += 1;
    return <span>{useStore(store, (state) => state.name)}</span>;
  }
  render(<Name />);
  act(() => store.set((s) => ({ ...s, other: 1 })));
  expect(renders).toBe(1);
  act(() => store.set((s) => ({ ...s, name: '乙' })));
  expect(screen.getByText('乙')).toBeTruthy();
  expect(renders).toBe(2);
});
