// Citation markers such as "[M3]" or "[M3#S2][E1]": the service cites its sources inline; people read the text without them.
const MARKER_RUN = /(?:\[[A-Z]\d+(?:#S\d+)?\])+/g;

/** The text with every run of citation markers taken out, trimmed. */
export const stripMarkers = (text: string): string => text.replace(MARKER_RUN, '').trim();
