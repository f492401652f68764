// How a segment is named and typed when it goes to the object store.

export interface UploadFormat {
  contentType: string;
  extension: string;
}

export const DEFAULT_UPLOAD_FORMAT: UploadFormat = { contentType: 'audio/webm', extension: 'webm' };

/** "rec-" + the recording id's first 8 characters + "-" + the index in two digits + "." + the extension. */
export function segmentFileName(recordingId: string, index: number, extension: string): string {
  return `rec-${recordingId.slice(0, 8)}-${String(index).padStart(2, '0')}.${extension}`;
}

/** The format of what the recorder (or a kept chunk) says it is: mp4 or, for anything else, webm. */
export function formatOfRecordedType(type: string): UploadFormat {
  return type.startsWith('audio/mp4') ? { contentType: 'audio/mp4', extension: 'mp4' } : DEFAULT_UPLOAD_FORMAT;
}

/** An uploaded file keeps its own type; its extension is the text after the name's last "." ("bin" when empty). */
export function formatOfFile(file: File): UploadFormat {
  const extension = file.name.slice(file.name.lastIndexOf('.') + 1);
  return { contentType: file.type, extension: extension || 'bin' };
}

export const isAudioOrVideo = (file: File) => file.type.startsWith('audio/') || file.type.startsWith('video/');
