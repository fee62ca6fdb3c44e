// Local fakes of every outside AI service, served on 127.0.0.1 only.
//
//   import { startFakes } from '../fakes/index.mjs';
//   const fakes = await startFakes();           // a free port; or { port: 8787 }
//   fakes.bases.arkApi                          // "http://127.0.0.1:<port>/api/v3"
//   fakes.script({ service: 'ark', method: 'POST', path: '/api/v3/images/generations', status: 429, body: {...} });
//   fakes.taskPlan('ark', ['queued', 'running', { status: 'failed', error: 'boom' }], 'video');
//   fakes.behaviour('minimaxSpeech', { audio: 'url' });
//   fakes.requests({ service: 'ark' })          // what reached the fakes, in order
//   await fakes.close();
import { FakeServer } from './core/server.mjs';
import { FAKE_CREDENTIALS, mergeCredentials } from './core/credentials.mjs';
import anthropic from './services/anthropic.mjs';
import ark from './services/ark.mjs';
import ernie from './services/ernie.mjs';
import gemini from './services/gemini.mjs';
import jimeng from './services/jimeng.mjs';
import kling from './services/kling.mjs';
import minimax from './services/minimax.mjs';
import minimaxSpeech from './services/minimax-speech.mjs';
import modelarts from './services/modelarts.mjs';
import openai from './services/openai.mjs';
import qwen from './services/qwen.mjs';

export { FAKE_CREDENTIALS };
export { klingToken } from './services/kling.mjs';

export const SERVICES = [ark, minimax, minimaxSpeech, modelarts, kling, jimeng, openai, anthropic, gemini, ernie, qwen];

// Where each client's base points when it talks to the fakes.
export function serviceBases(origin) {
  return {
    origin,
    ark: origin, // the host's ARK base: scheme and host only
    arkApi: `${origin}/api/v3`, // the interface's ARK base, also Seedream's
    minimax: `${origin}/minimax`,
    minimaxSpeech: `${origin}/minimax-speech`,
    modelarts: `${origin}/modelarts/v1`,
    kling: `${origin}/kling/v1`,
    jimeng: `${origin}/jimeng`,
    openai: `${origin}/openai`,
    anthropic: `${origin}/anthropic`,
    gemini: `${origin}/gemini`,
    ernie: `${origin}/ernie`,
    qwen: `${origin}/qwen`,
    media: `${origin}/media`,
  };
}

export async function startFakes({ port = 0, credentials } = {}) {
  const server = new FakeServer({ services: SERVICES, credentials: mergeCredentials(credentials) });
  await server.listen(port);
  return {
    port: server.port,
    origin: server.origin,
    bases: serviceBases(server.origin),
    credentials: server.credentials,
    // Scripted answers, consumed in order: { service, method, path | pathIncludes, times,
    // status, body, headers } or { ..., delayMs } / { ..., stall: true } / { ..., drop: true }.
    script: (entry) => server.script(entry),
    taskPlan: (service, plan, kind) => server.setTaskPlan(service, plan, kind),
    behaviour: (service, behaviour) => server.setBehaviour(service, behaviour),
    requests: ({ service, method, path } = {}) =>
      server.recorded.filter((r) => (!service || r.service === service) && (!method || r.method === method) &&
        (!path || (path instanceof RegExp ? path.test(r.path) : r.path === path))),
    reset: () => server.reset(),
    close: () => server.close(),
  };
}
