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
    answer.output = { images: [ctx.media('image.png')], seed: step.seed ?? 42, generation_time: step.generationTime ?? 1.5 };
  }
  if (step.status === 'failed') answer.error = { code: 'GenerationFailed', message: step.error ?? 'Seedream generation failed' };
  return ctx.reply(200, answer);
}
