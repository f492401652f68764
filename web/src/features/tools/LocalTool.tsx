import { DeadlineTool } from './DeadlineTool';
import { FeeTool } from './FeeTool';
import { InterestTool } from './InterestTool';
import { LabourTool } from './LabourTool';
import type { LocalToolKey } from './localTools';
import type { ToolPlace } from './ToolLayout';

export function LocalTool({ tool, place }: { tool: LocalToolKey; place: ToolPlace }) {
  switch (tool) {
    case 'fee':
      return <FeeTool place={place} />;
    case 'interest':
      return <InterestTool place={place} />;
    case 'deadline':
      return <DeadlineTool place={place} />;
    case 'labor':
      return <LabourTool place={place} />;
  }
}
