import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

const webDir = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const READY = /^vemo-cloud api=(\S+) store=(\S+)/;

export interface StandIn {
  api: string;
  /** The object store's own address, where the page posts uploads. */
  store: string;
  dataDir: string;
  demo: { email: string; password: string };
  stop: () => Promise<void>;
}

/** The stand-in cloud on free ports with a fresh data folder, serving web/dist, with the demo account; `extra` adds options. */
export async function startStandIn(extra: string[] = []): Promise<StandIn> {
  const dataDir = mkdtempSync(join(tmpdir(), 'vemo-e2e-'));
  const exe = resolve(webDir, '../build/vemo-cloud');
  const child = spawn(
    exe,
    ['--data', dataDir, '--listen', '127.0.0.1:0', '--store-listen', '127.0.0.1:0', '--web', resolve(webDir, 'dist'), '--seed-demo', ...extra],
    { stdio: ['ignore', 'pipe', 'pipe'] },
  );
  let stderr = '';
  child.stderr.on('data', (chunk: Buffer) => {
    stderr += chunk.toString();
  });

  const stop = async () => {
    const pid = child.pid;
    if (pid !== undefined && child.exitCode === null) {
      const exited = new Promise((done) => child.once('exit', done));
      process.kill(pid, 'SIGTERM');
      await Promise.race([exited, new Promise((done) => setTimeout(done, 5_000))]);
      if (child.exitCode === null) process.kill(pid, 'SIGKILL');
    }
    rmSync(dataDir, { recursive: true, force: true });
  };

  try {
    const ready = await new Promise<{ api: string; store: string; demo: { email: string; password: string } }>((done, fail) => {
      let demo: { email: string; password: string } | null = null;
      const timer = setTimeout(() => fail(new Error(`vemo-cloud did not report ready within 30 s\n${stderr}`)), 30_000);
      child.once('error', (error) => {
        clearTimeout(timer);
        fail(error);
      });
      child.once('exit', (code) => {
        clearTimeout(timer);
        fail(new Error(`vemo-cloud exited early with ${code}\n${stderr}`));
      });
      // Keep reading stdout for the server's whole life, so that its outbox lines never block it.
      createInterface({ input: child.stdout }).on('line', (line) => {
        if (line.startsWith('demo: ')) demo = JSON.parse(line.slice('demo: '.length));
        const m = READY.exec(line);
        if (m) {
          clearTimeout(timer);
          if (!demo) fail(new Error('vemo-cloud printed no demo account'));
          else done({ api: m[1], store: m[2], demo });
        }
      });
    });
    return { api: ready.api, store: ready.store, dataDir, demo: ready.demo, stop };
  } catch (reason) {
    await stop();
    throw reason;
  }
}
