import { useState } from 'react';
import { Field, Textarea } from '@fluentui/react-components';
import { EditorFrame } from './EditorFrame';
import { listItems } from './editorValues';
import type { ListContent, ProseContent } from './sectionModel';
import { contentText } from './sectionText';

export interface TextEditorProps {
  content: ProseContent | ListContent;
  /** The section's title, the text area's name. */
  title: string;
  /** Gives the new content to save; resolves once the save is over. */
  onSave: (content: ProseContent | ListContent) => Promise<unknown>;
  onCancel: () => void;
}

/** The prose and list editor: one text area; a list takes one item per line. */
export function TextEditor({ content, title, onSave, onCancel }: TextEditorProps) {
  const [text, setText] = useState(() => contentText(content));
  const list = content.kind === 'list';
  return (
    <EditorFrame onSave={() => onSave(list ? { kind: 'list', items: listItems(text) } : { kind: 'prose', text })} onCancel={onCancel}>
      <Field hint={list ? '每行一条' : undefined}>
        <Textarea aria-label={title} rows={list ? 6 : 8} resize="vertical" value={text} onChange={(_event, data) => setText(data.value)} />
      </Field>
    </EditorFrame>
  );
}
