// The records that cross the native command bridge, in their JSON forms. Times are Unix seconds.

export type CandidateStatus = 'ready' | 'review' | 'excluded';

/** One recognised case folder: written by the scan, sent back (possibly edited) to register it. */
export interface CaseCandidate {
  id: string;
  sourcePath: string;
  folderName: string;
  suggestedName: string;
  caseNumber: string | null;
  role: string;
  stage: string;
  fileCount: number;
  totalBytes: number;
  latestModified: number | null;
  confidence: number;
  status: CandidateStatus;
  selected: boolean;
  sampleFiles: string[];
  reasons: string[];
}

export interface CloudCaseBinding {
  localCaseId: string;
  cloudCaseId: string;
}

/** One registration of the local registry. */
export interface LocalCase {
  id: string;
  name: string;
  role: string;
  stage: string;
  sourcePath: string;
  fileCount: number;
  latestModified: number | null;
  createdAt: number;
  cloudCaseId: string | null;
  syncStatus: string;
}

export interface CaseFile {
  clientFileId: string;
  name: string;
  relativePath: string;
  mimeType: string | null;
  /** Decimal digits: sizes may pass what a number holds exactly. */
  sizeBytes: string;
  modifiedAt: number | null;
}

export interface ScanResult {
  rootPath: string;
  scannedFolders: number;
  scannedFiles: number;
  elapsedMs: number;
  candidates: CaseCandidate[];
}

export interface CreateCasesResult {
  created: number;
  updated: number;
  skipped: number;
  cases: LocalCase[];
}
