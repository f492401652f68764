import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join, posix, relative } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, test } from 'vitest';

// Imports run one way: app → frame/pages → features → shared → cloud → platform. A feature never imports
// another feature. Packages may be imported from anywhere; test support only from tests.

const SRC = dirname(fileURLToPath(import.meta.url));

// Lower ranks may import higher ones; frame and pages share a layer.
const RANK: Record<string, number> = { app: 0, harness: 0, frame: 1, pages: 1, features: 2, shared: 3, cloud: 4, platform: 5 };
// Modules directly under src/ belong to a layer by what they are.
const TOP_FILES: Record<string, string> = { main: 'app', deploy: 'platform' };

const isTest = (file: string) => /\.test\.tsx?$/.test(file);

function layerOf(file: string): string | undefined {
  const [top] = file.split('/');
  const topModule = top.replace(/\.tsx?$/, '');
  if (Object.hasOwn(TOP_FILES, topModule)) return TOP_FILES[topModule];
  return Object.hasOwn(RANK, top) || top === 'testing' ? top : undefined;
}

// A feature (or page) folder is a unit of its own; elsewhere the layer is.
function unitOf(file: string): string {
  const parts = file.split('/');
  return parts[0] === 'features' || parts[0] === 'pages' ? parts.slice(0, 2).join('/') : (layerOf(file) ?? file);
}

/** Why `from` may not import `to` (both relative to src/), or null when it may. */
export function importProblem(from: string, to: string): string | null {
  const source = layerOf(from);
  const target = layerOf(to);
  if (target === undefined) return to.startsWith('../') ? null : `${to} lies in no layer`;
  if (source === undefined) return `${from} lies in no layer`;
  if (target === 'testing') return isTest(from) || source === 'testing' ? null : 'test support imported by the product';
  if (source === 'testing') return target === 'app' || target === 'harness' ? 'test support imports the app' : null;
  if (unitOf(from) === unitOf(to)) return null;
  if (source === 'features' && target === 'features') return 'one feature imports another';
  if (RANK[target] < RANK[source]) return `${source} imports ${target}, against the one-way order`;
  return null;
}

const IMPORT_PATTERNS = [
  /\b(?:import|export)\s[^'"`;]*?\bfrom\s*['"]([^'"]+)['"]/g,
  /\bimport\s*['"]([^'"]+)['"]/g,
  /\bimport\(\s*['"]([^'"]+)['"]\s*\)/g,
];

/** The relative imports of one source text, resolved against its file (both relative to src/). */
export function relativeImports(file: string, text: string): string[] {
  const found: string[] = [];
  for (const pattern of IMPORT_PATTERNS) {
    for (const match of text.matchAll(pattern)) {
      const specifier = match[1];
      if (specifier.startsWith('.')) found.push(posix.normalize(posix.join(posix.dirname(file), specifier)));
    }
  }
  return found;
}

function sourceFiles(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) return sourceFiles(path);
    return /\.tsx?$/.test(entry.name) ? [relative(SRC, path).split('\\').join('/')] : [];
  });
}

describe('the import rule', () => {
  test.each([
    ['app/App.tsx', 'features/session/sessionServices', null],
    ['pages/home/SignedInHome.tsx', 'features/session/useAccount', null],
    ['features/session/LoginPage.tsx', 'shared/controls/ErrorBar', null],
    ['features/session/LoginPage.tsx', 'features/session/SignInCard', null],
    ['shared/hooks/useRequest.ts', 'cloud/userMessage', null],
    ['cloud/cloudApi.ts', 'platform/shell', null],
    ['cloud/cloudApi.ts', 'deploy', null],
    ['platform/appInfo.ts', '../package.json', null],
    ['features/session/account.test.ts', 'testing/cloud/iam', null],
    ['testing/render.tsx', 'features/session/sessionServices', null],
    ['features/update/updateStore.ts', 'features/session/account', 'one feature imports another'],
    ['features/session/LoginPage.tsx', 'pages/home/SignedInHome', 'features imports pages, against the one-way order'],
    ['shared/toast.tsx', 'features/session/account', 'shared imports features, against the one-way order'],
    ['cloud/debugHttp.ts', 'shared/storage', 'cloud imports shared, against the one-way order'],
    ['platform/socket.ts', 'cloud/cloudApi', 'platform imports cloud, against the one-way order'],
    ['features/session/account.ts', 'app/services', 'features imports app, against the one-way order'],
    ['features/session/account.ts', 'testing/cloud/iam', 'test support imported by the product'],
    ['testing/render.tsx', 'app/services', 'test support imports the app'],
    ['shared/store.ts', 'elsewhere/thing', 'elsewhere/thing lies in no layer'],
  ])('%s importing %s: %s', (from, to, problem) => {
    expect(importProblem(from, to)).toBe(problem);
  });

  test('static, re-exported, side-effect and lazy imports are all seen, resolved against the file', () => {
    const text = [
      "import { a } from '../b/c';",
      "import type {\n  D,\n} from './d';",
      "export { e } from '../../shared/e';",
      "import './style.css';",
      "const Page = lazy(() => import('../pages/p/P'));",
      "import { useState } from 'react';",
    ].join('\n');
    expect(relativeImports('features/x/File.tsx', text).sort()).toEqual(
      ['features/b/c', 'features/x/d', 'shared/e', 'features/x/style.css', 'features/pages/p/P'].sort(),
    );
  });
});

// This file is left out: its examples of imports are text, not imports.
const THIS_FILE = 'architecture.test.ts';

test('every source file keeps the import rule', () => {
  const problems = sourceFiles(SRC).filter((file) => file !== THIS_FILE).flatMap((file) =>
    relativeImports(file, readFileSync(join(SRC, file), 'utf8')).flatMap((target) => {
      const problem = importProblem(file, target);
      return problem ? [`${file} → ${target}: ${problem}`] : [];
    }),
  );
  expect(problems).toEqual([]);
});
