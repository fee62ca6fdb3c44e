// Jimeng (即梦) on Volcengine's visual API, as its public reference gives it (read
// 2026-12-18): "即梦AI-图片生成4.0" (req_key jimeng_t2i_v40) and "即梦AI-视频生成3.0 Pro"
// (req_key jimeng_ti2v_v30_pro), https://www.volcengine.com/docs/85621, and the visual
// service's API table in github.com/volcengine/volc-sdk-python (volcengine/visual).
// POST <visual host>/?Action=CVSync2AsyncSubmitTask|CVSync2AsyncGetResult&Version=2022-08-31,
// JSON bodies, every request signed for cn-north-1 / cv. Answers
// {code, data, message, request_id, status, time_elapsed}: code 10000 and data.task_id on
// submission; data.status in_queue / generating / done / not_found / expired on reads, with
// image_urls (when req_json asks for return_url) or binary_data_base64, or video_url; a failure
// is a code other than 10000 with its HTTP status (50411... 400, 50429 429, 50500 500).
// Mounted at /jimeng; the real host answers at its root.
import { MEDIA } from '../core/media.mjs';
import { createTask, readTask, taskState } from '../core/tasks.mjs';
import { checkVolcSignature, openApiError } from './volcengine.mjs';

const VERSION = '2022-08-31';
const RATIOS = ['16:9', '4:3', '1:1', '3:4', '9:16', '21:9'];
const PNG_BASE64 = MEDIA['image.png'].bytes.toString('base64');

// req_key -> what a submission of it must hold, or null; and what it yields.
const REQ_KEYS = {
  jimeng_t2i_v40: {
    kind: 'image',
    problem(body) {
      if (typeof body.prompt !== 'string' || body.prompt === '') return 'prompt';
      if (body.image_urls !== undefined && !(Array.isArray(body.image_urls) && body.image_urls.length <= 10 &&
        body.image_urls.every((url) => typeof url === 'string' && url !== ''))) return 'image_urls';
      if ((body.width === undefined) !== (body.height === undefined)) return 'width';
      if (body.size !== undefined && !(Number.isInteger(body.size) && body.size >= 1024 * 1024 && body.size <= 4096 * 4096)) return 'size';
      if (body.force_single !== undefined && typeof body.force_single !== 'boolean') return 'force_single';
      return null;
    },
  },
  jimeng_ti2v_v30_pro: {
    kind: 'video',
    problem(body) {
      const images = body.image_urls ?? body.binary_data_base64;
      const hasImage = Array.isArray(images) && images.length > 0;
      if ((typeof body.prompt !== 'string' || body.prompt === '') && !hasImage) return 'prompt';
      if (images !== undefined && !(Array.isArray(images) && images.length === 1 && typeof images[0] === 'string')) return 'image_urls';
      if (body.frames !== undefined && ![121, 241].includes(body.frames)) return 'frames';
      if (body.aspect_ratio !== undefined && !RATIOS.includes(body.aspect_ratio)) return 'aspect_ratio';
      if (body.seed !== undefined && !Number.isInteger(body.seed)) return 'seed';
      return null;
    },
  },
};

// Business failures: HTTP status and message of each code the reference lists.
const FAILURES = {
  50411: [400, 'Pre Img Risk Not Pass'],
  50412: [400, 'Text Risk Not Pass'],
  50413: [400, 'Post Text Risk Not Pass'],
  50511: [400, 'Post Img Risk Not Pass'],
  50516: [400, 'Post Video Risk Not Pass'],
  50429: [429, 'Request Has Reached API Limit, Please Try Later'],
  50500: [500, 'Internal Error'],
};

function answer(code, data, message) {
  return { code, data, message, request_id: `fake${Date.now()}`, status: code, time_elapsed: '12.5ms' };
}

function fail(ctx, code, message) {
  const [status, text] = FAILURES[code] ?? [400, message];
  return ctx.reply(status, answer(code, null, message ?? text));
}

function handle(ctx) {
  const action = ctx.url.searchParams.get('Action');
  const version = ctx.url.searchParams.get('Version');
  if (!['CVSync2AsyncSubmitTask', 'CVSync2AsyncGetResult'].includes(action) || version !== VERSION) {
    const { status, body } = openApiError(action ?? '', version ?? '', 'cv', 'cn-north-1', 404, 'InvalidActionOrVersion',
      100008, `Could not find operation ${action} for version ${version}.`);
    return ctx.reply(status, body);
  }
  const { ak, sk } = ctx.credentials;
  const refusal = checkVolcSignature(ctx, { accessKey: ak, secretKey: sk }, { region: 'cn-north-1', service: 'cv' });
  if (refusal) {
    ctx.record.authProblem = refusal.body.ResponseMetadata.Error.Code;
    return ctx.reply(refusal.status, refusal.body);
  }
  ctx.record.auth = 'signed';
  const body = ctx.json && typeof ctx.json === 'object' ? ctx.json : {};
  const spec = typeof body.req_key === 'string' && Object.hasOwn(REQ_KEYS, body.req_key) ? REQ_KEYS[body.req_key] : null;
  // The reference names no code for an unknown service key; this stand-in answers as for a bad parameter.
  if (!spec) return ctx.reply(400, answer(50400, null, `Invalid Parameter: req_key ${body.req_key ?? ''}`.trim()));

  if (action === 'CVSync2AsyncSubmitTask') {
    const problem = spec.problem(body);
    if (problem) return ctx.reply(400, answer(50400, null, `Invalid Parameter: ${problem}`));
    const rejected = ctx.state.behaviour.submitCode;
    if (rejected) return fail(ctx, rejected);
    const task = createTask(ctx.state, spec.kind, 'jm', { reqKey: body.req_key });
    return ctx.reply(200, answer(10000, { task_id: task.id }, 'Success'));
  }

  if (typeof body.task_id !== 'string' || body.task_id === '') return ctx.reply(400, answer(50400, null, 'Invalid Parameter: task_id'));
  const found = ctx.state.tasks.get(body.task_id);
  const read = found && found.reqKey === body.req_key ? readTask(ctx.state, found.id, [spec.kind]) : null;
  if (!read) return ctx.reply(200, answer(10000, { status: 'not_found' }, 'Success'));
  const { task, step } = read;
  if (step.status === 'failed') return fail(ctx, step.code ?? 50511, step.error);
  const data = { status: step.status };
  if (step.status === 'done') {
    if (task.kind === 'video') {
      data.video_url = ctx.media('clip.mp4');
    } else {
      let options = {};
      try {
        options = typeof body.req_json === 'string' ? JSON.parse(body.req_json) : {};
      } catch {
        return ctx.reply(400, answer(50400, null, 'Invalid Parameter: req_json'));
      }
      data.binary_data_base64 = options.return_url === true ? [] : [PNG_BASE64];
      data.image_urls = options.return_url === true ? [ctx.media('image.png')] : null;
    }
  }
  return ctx.reply(200, answer(10000, data, 'Success'));
}

export default {
  name: 'jimeng',
  mount: '/jimeng',
  createState: () => taskState({ image: ['in_queue', 'generating', 'done'], video: ['in_queue', 'generating', 'done'] }),
  routes: [{ method: 'POST', path: '/', handler: handle }],
};
