// Local fakes of every outside AI service, served on 127.0.0.1 only.
//
//   import { startFakes } from '../fakes/index.mjs';
//   const fakes = await startFakes();           // a free port; or { port: 8787 }; { cors: true } for browser-only tests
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
import stability from './services/stability.mjs';
import luma from './services/luma.mjs';
import firefly from './services/firefly.mjs';
import fireflyIms from './services/firefly-ims.mjs';
import leonardo from './services/leonardo.mjs';
import ideogram from './services/ideogram.mjs';
import recraft from './services/recraft.mjs';

export { FAKE_CREDENTIALS };
export { klingToken } from './services/kling.mjs';

export const SERVICES = [
  ark, minimax, minimaxSpeech, modelarts, kling, jimeng, openai, anthropic, gemini, ernie, qwen,
  stability, luma, firefly, fireflyIms, leonardo, ideogram, recraft,
];

// Where each client's base points when it talks to the fakes.
export function serviceBases(origin) {
  return {
    origin,
    ark: origin, // the host's ARK base: scheme and host only
    arkApi: `${origin}/api/v3`, // the interface's ARK base, also Seedream's
    volcOpenapi: `${origin}/volcengine-openapi`, // the ARK management API (GetApiKey), for the host
    minimax: `${origin}/minimax`,
    minimaxSpeech: `${origin}/minimax-speech`,
    modelarts: `${origin}/modelarts/v1`,
    kling: `${origin}/kling/v1`,
    jimeng: `${origin}/jimeng`, // Jimeng's visual API, for the host
    openai: `${origin}/openai`,
    anthropic: `${origin}/anthropic`,
    gemini: `${origin}/gemini`,
    ernie: `${origin}/ernie`,
    qwen: `${origin}/qwen`,
    // Image and video services: each is the client's whole base, as its "API地址" setting takes it.
    openaiImages: `${origin}/openai/v1`,
    stability: `${origin}/stability`,
    luma: `${origin}/luma/dream-machine/v1`,
    firefly: `${origin}/firefly`,
    fireflyIms: `${origin}/adobe-ims`, // Adobe's identity service, which issues Firefly's tokens
    leonardo: `${origin}/leonardo/api/rest/v1`,
    ideogram: `${origin}/ideogram`,
    recraft: `${origin}/recraft/v1`,
    media: `${origin}/media`,
  };
}

// No CORS unless asked: the real services answer none, so only a test of the page
// running in a plain browser turns it on.
export async function startFakes({ port = 0, credentials, cors = false } = {}) {
  const server = new FakeServer({ services: SERVICES, credentials: mergeCredentials(credentials), cors });
  await server.listen(port);
  return {
    port: server.port,
    origin: server.origin,
    bases: serviceBases(server.origin),
    credentials: server.credentials,
    cors,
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
