import { useEffect, useState } from 'react';
import { Spinner, Text } from '@fluentui/react-components';
import { CHAT_STAGE_LABELS, type ChatStage } from '../../shared/runs/chatRunEvents';

export const TYPING_STEPS = ['正在理解问题', '检索法条与类案', '核对来源 · 组织回答'];
export const TYPING_STEP_MS = 700;

/** What the assistant is doing before its first words: the stage, or a cycle of three steps before any stage. */
export function TypingText({ stage }: { stage: ChatStage | null }) {
  const [step, setStep] = useState(0);
  useEffect(() => {
    if (stage) return;
    const timer = setInterval(() => setStep((s) => (s + 1) % TYPING_STEPS.length), TYPING_STEP_MS);
    return () => clearInterval(timer);
  }, [stage]);
  return (
    <Text role="status">
      <Spinner size="extra-tiny" as="span" style={{ display: 'inline-flex', marginRight: 6, verticalAlign: 'middle' }} />
      {stage ? CHAT_STAGE_LABELS[stage] : TYPING_STEPS[step]}
    </Text>
  );
}
