// Streams text lines to the client. With `split`, every line is sent in two pieces
// with a pause between, so a reader must join a line cut across two reads.
const tick = () => new Promise((resolve) => setTimeout(resolve, 5));

export async function streamLines(ctx, lines, { split = false, contentType = 'text/event-stream' } = {}) {
  ctx.record.status = 200;
  ctx.res.writeHead(200, { ...ctx.cors, 'content-type': contentType, 'cache-control': 'no-cache' });
  for (const line of lines) {
    if (split && line.length > 1) {
      const half = Math.floor(line.length / 2);
      ctx.res.write(line.slice(0, half));
      await tick();
      ctx.res.write(line.slice(half));
    } else {
      ctx.res.write(line);
    }
    await tick();
  }
  ctx.res.end();
}

// The reply every language-model fake gives: predictable from the last user message.
export function replyText(messages) {
  const last = [...(messages ?? [])].reverse().find((m) => m.role === 'user');
  const content = typeof last?.content === 'string' ? last.content : JSON.stringify(last?.content ?? '');
  return `Fake reply to: ${content}`;
}

export function pieces(text) {
  return text.match(/\S+\s*/g) ?? [text];
}
