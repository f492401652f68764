import { useMemo, type ReactNode } from 'react';
import Markdown, { type Components } from 'react-markdown';
import remarkGfm from 'remark-gfm';
import { makeStyles, tokens } from '@fluentui/react-components';
import { isWebUrl } from '../../shared/webLinks';
import { CITE_PREFIX, prepareMarkdown } from './answerMarkdown';
import { findSource, readSources } from './answerSources';
import { AnswerTable } from './AnswerTable';
import { CitationChip } from './CitationChip';

const useStyles = makeStyles({
  body: {
    lineHeight: '1.75',
    overflowWrap: 'anywhere',
    '& p': { margin: '0 0 8px' },
    '& pre': { backgroundColor: tokens.colorNeutralBackground3, padding: '8px 10px', borderRadius: '6px', overflowX: 'auto' },
    '& code': { fontFamily: tokens.fontFamilyMonospace },
    '& a': { color: tokens.colorBrandForegroundLink },
  },
  caret: {
    animationName: { '0%': { opacity: 1 }, '50%': { opacity: 0 }, '100%': { opacity: 1 } },
    animationDuration: '1s',
    animationIterationCount: 'infinite',
    animationTimingFunction: 'steps(1)',
  },
});

export interface AnswerBodyProps {
  markdown: string;
  streaming: boolean;
  sources: unknown[];
  onOpenReferences?: (anchor: string) => void;
}

/** An answer's Markdown with live citation chips; only http and https links become anchors, no raw HTML is read. */
export function AnswerBody({ markdown, streaming, sources, onOpenReferences }: AnswerBodyProps) {
  const styles = useStyles();
  const read = useMemo(() => readSources(sources), [sources]);
  const components = useMemo<Components>(
    () => ({
      a: ({ href, children }) => {
        if (href?.startsWith(CITE_PREFIX)) {
          const anchor = href.slice(CITE_PREFIX.length);
          return <CitationChip anchor={anchor} source={findSource(read, anchor)} onOpenReferences={onOpenReferences} />;
        }
        if (isWebUrl(href)) {
          return (
            <a href={href} target="_blank" rel="noopener noreferrer">
              {children}
            </a>
          );
        }
        return <span>{children as ReactNode}</span>;
      },
      table: ({ children }) => <AnswerTable>{children}</AnswerTable>,
    }),
    [read, onOpenReferences],
  );
  const prepared = useMemo(() => prepareMarkdown(markdown), [markdown]);
  return (
    <div className={styles.body}>
      <Markdown remarkPlugins={[remarkGfm]} components={components}>
        {prepared}
      </Markdown>
      {streaming && (
        <span className={styles.caret} aria-hidden>
          ▍
        </span>
      )}
    </div>
  );
}
