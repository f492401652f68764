import { startStandIn } from './standIn';

/** Starts the stand-in cloud (with the key-tone speech engine) for every spec; the returned function stops it. */
export default async function globalSetup(): Promise<() => Promise<void>> {
  const standIn = await startStandIn(['--speech-engine', 'tones']);
  process.env.VEMO_E2E_BASE_URL = standIn.api;
  process.env.VEMO_E2E_DATA_DIR = standIn.dataDir;
  process.env.VEMO_E2E_DEMO_EMAIL = standIn.demo.email;
  process.env.VEMO_E2E_DEMO_PASSWORD = standIn.demo.password;
  return standIn.stop;
}
