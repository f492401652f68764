import { ApiError, clientError, type TransportRequest, type TransportResponse } from '@vemo/norvane-api';
import { platformFetch } from './platformFetch';

export const API_TIMEOUT_MS = 60_000;

function readData(text: string): unknown {
  if (text === '') return null;
  try {
    return JSON.parse(text);
  } catch {
    return text;
  }
}

export async function apiTransport(request: TransportRequest): Promise<TransportResponse> {
  const controller = new AbortController();
  let timedOut = false;
  let onTimeout: () => void = () => {};
  // Rejects when the timer fires, whether or not the fetch honours the signal.
  const expired = new Promise<never>((_, reject) => {
    onTimeout = () => reject(new Error('timeout'));
  });
  expired.catch(() => {});
  const timer = setTimeout(() => {
    timedOut = true;
    controller.abort();
    onTimeout();
  }, request.timeoutMs ?? API_TIMEOUT_MS);
  try {
    const init: RequestInit = { method: request.method, headers: request.headers, signal: controller.signal };
    if (request.body !== undefined) init.body = JSON.stringify(request.body);
    const response = await Promise.race([platformFetch(request.url, init), expired]);
    // The timer covers reading the body too.
    const text = await Promise.race([response.text(), expired]);
    return { status: response.status, data: readData(text) };
  } catch (error) {
    if (error instanceof ApiError) throw error;
    if (timedOut) throw clientError('TIMEOUT');
    throw clientError('NETWORK_ERROR');
  } finally {
    clearTimeout(timer);
  }
}
