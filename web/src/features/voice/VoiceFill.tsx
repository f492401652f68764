import { Button, MessageBar, MessageBarBody, Tooltip } from '@fluentui/react-components';
import { Mic } from 'lucide-react';
import type { VoiceFillHost } from '../../shared/hooks/useVoiceFilled';
import { SpeechBar } from '../../shared/voice/SpeechBar';
import { useDictation } from './useDictation';

/** A dialog's "说一段": one spoken sentence handed to the dialog, which fills its fields from it. */
export function VoiceFill({ onText, filled, label = '说一段' }: VoiceFillHost & { label?: string }) {
  const dictation = useDictation('chat', onText);
  return (
    <>
      {dictation.phase === 'idle' ? (
        <Tooltip content="口述一句，自动填好字段后你再核对" relationship="description">
          <Button size="small" icon={<Mic size={14} />} onClick={dictation.start}>
            {label}
          </Button>
        </Tooltip>
      ) : (
        <SpeechBar dictation={dictation} />
      )}
      {filled && (
        <MessageBar intent="info">
          <MessageBarBody>已按语音预填，请核对后提交</MessageBarBody>
        </MessageBar>
      )}
    </>
  );
}
