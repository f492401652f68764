import type { ProcedureTrack } from '../../shared/tracks';

export type StageState = 'done' | 'current' | 'todo';

export interface StageStep {
  code: string;
  name: string;
  state: StageState;
}

/** The track's stages, before the current one done and after it to do; all to do when the code is not a stage. */
export function stageSteps(track: ProcedureTrack, code: string | null): StageStep[] {
  const current = track.stages.findIndex((stage) => stage.code === code);
  return track.stages.map((stage, index) => ({
    code: stage.code,
    name: stage.name,
    state: current < 0 || index > current ? 'todo' : index === current ? 'current' : 'done',
  }));
}
