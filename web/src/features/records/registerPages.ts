import { GATHER_PAGE_SIZE, gatherPages, type ApiRecord, type ContainerRef, type Page, type PageQuery } from '@vemo/norvane-api';

/** A case's list is read in pages of 100, at most five; a workspace's is its first page of 100. */
export async function readRegister(container: ContainerRef, fetchPage: (query: PageQuery) => Promise<Page>): Promise<ApiRecord[]> {
  if (container.kind === 'matter') return gatherPages(fetchPage);
  return (await fetchPage({ current: 1, pageSize: GATHER_PAGE_SIZE })).records ?? [];
}
