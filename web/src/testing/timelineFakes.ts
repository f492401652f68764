import type { ProcedureTrack } from '../shared/tracks';

// A civil track with a few event types, enough for the timeline's picker, dialog and rows.
export const civilTimelineTrack: ProcedureTrack = {
  caseType: 'civil',
  role: 'plaintiff',
  name: '民事诉讼 · 原告代理',
  version: 'civil-plaintiff/test',
  initialStage: 'prelitigation',
  stages: [
    { code: 'prelitigation', name: '诉前准备' },
    { code: 'filing.first_instance', name: '起诉立案' },
    { code: 'hearing.first_instance', name: '一审开庭' },
  ],
  events: [
    { code: 'case_filed', name: '法院立案' },
    {
      code: 'hearing_scheduled',
      name: '收到开庭传票',
      description: '按 hearingDate 记录；procedure=simplified 时适用简易程序',
      payloadSchema: {
        properties: {
          hearingDate: { type: 'string', format: 'date' },
          court: { type: 'string' },
          remote: { type: 'boolean', title: '线上开庭' },
          evidenceDays: { type: 'integer' },
        },
        required: ['remote'],
      },
    },
    { code: 'appeal_filed', name: '提起上诉' },
    { code: 'loan_disbursed', name: '出借款项', payloadSchema: { properties: { amount: { type: 'number' } }, required: ['amount'] } },
  ],
};
