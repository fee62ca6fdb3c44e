// Seedream (Doubao Seedream models on ARK): submissions go to ARK's image generations
// (see ark.mjs; a payload with capitalised fields); this is the status read of a
// submission answered pending, at "/api/v3/image/generation/<id>".
import { readTask } from '../core/tasks.mjs';

export function readSeedreamTask(ctx) {
  const found = readTask(ctx.state, ctx.params[0], ['seedream']);
  if (!found) {
    return ctx.reply(404, { code: 'ResourceNotFound', message: 'The specified task is not found.' });
  }
  const { task, step } = found;
  const answer = { id: task.id, status: step.status, progress: step.progress ?? (step.status === 'completed' ? 100 : 0) };
  if (step.status === 'completed') {
    // A step may name several media files; a name the fakes do not serve gives an address that answers 404.
    const images = (step.images ?? ['image.png']).map((name) => ctx.media(name));
    answer.output = { images, seed: step.seed ?? 42, generation_time: step.generationTime ?? 1.5 };
  }
  if (step.status === 'failed') answer.error = { code: 'GenerationFailed', message: step.error ?? 'Seedream generation failed' };
  return ctx.reply(200, answer);
}

const isWhole = (value) => Number.isInteger(value);

// The capitalised Seedream payload, checked as the service would; answers the refusal text or null.
export function seedreamPayloadProblem(body) {
  if (typeof body.Prompt !== 'string') return 'The parameter `Prompt` must be a string.';
  if (body.Num !== undefined && !(isWhole(body.Num) && body.Num >= 1)) return 'The parameter `Num` must be a positive integer.';
  if (body.Seed !== undefined && !(isWhole(body.Seed) && body.Seed >= -1)) return 'The parameter `Seed` must be an integer from -1.';
  if ((body.Width === undefined) !== (body.Height === undefined)) return 'The parameters `Width` and `Height` go together.';
  if (body.Width !== undefined && !(isWhole(body.Width) && isWhole(body.Height))) return 'The parameters `Width` and `Height` must be integers.';
  if (body.InputImages !== undefined) {
    if (!Array.isArray(body.InputImages) || body.InputImages.some((item) => typeof item?.url !== 'string' || item.url === '')) {
      return 'The parameter `InputImages` must be a list of {url}.';
    }
  }
  return null;
}
