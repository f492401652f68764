/// <reference types="vitest/config" />
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';

// The deployment values live in one file for every build (CMake reads it too).
function readDeployEnv(): Record<string, string> {
  const file = fileURLToPath(new URL('../deploy/deploy.env', import.meta.url));
  const values: Record<string, string> = {};
  for (const raw of readFileSync(file, 'utf8').split('\n')) {
    const line = raw.trim();
    if (line === '' || line.startsWith('#')) continue;
    const eq = line.indexOf('=');
    if (eq > 0) values[line.slice(0, eq)] = line.slice(eq + 1);
  }
  return values;
}

// The test build adds a page that exposes the facility clients to window tests.
function pages(mode: string): Record<string, string> {
  const page = (name: string) => fileURLToPath(new URL(name, import.meta.url));
  const inputs: Record<string, string> = { index: page('index.html') };
  if (mode === 'e2e') inputs.harness = page('shell-harness.html');
  return inputs;
}

export default defineConfig(({ mode }) => ({
  base: '/',
  plugins: [react()],
  define: {
    __VEMO_DEPLOY__: JSON.stringify(readDeployEnv()),
  },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    rolldownOptions: { input: pages(mode) },
  },
  test: {
    environment: 'happy-dom',
    setupFiles: ['src/testing/setup.ts'],
    // The first render of a Fluent dialog takes seconds when the machine's cores are shared by other builds.
    testTimeout: 20_000,
    include: ['src/**/*.test.{ts,tsx}', 'packages/*/src/**/*.test.{ts,tsx}'],
  },
}));
