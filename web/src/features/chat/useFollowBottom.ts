import { useEffect, useLayoutEffect, useRef, type RefObject } from 'react';

export const FOLLOW_PX = 48;

/** Keeps the list at its bottom while the reader is within 48 px of it; a just-sent question jumps back down. */
export function useFollowBottom(listRef: RefObject<HTMLDivElement | null>, contentKey: unknown, lastIsUser: boolean) {
  const following = useRef(true);

  useEffect(() => {
    const list = listRef.current;
    if (!list) return;
    const onScroll = () => {
      following.current = list.scrollHeight - list.scrollTop - list.clientHeight <= FOLLOW_PX;
    };
    list.addEventListener('scroll', onScroll, { passive: true });
    return () => list.removeEventListener('scroll', onScroll);
  }, [listRef]);

  useLayoutEffect(() => {
    const list = listRef.current;
    if (!list) return;
    if (lastIsUser) following.current = true;
    if (following.current) list.scrollTop = list.scrollHeight;
  }, [listRef, contentKey, lastIsUser]);
}
