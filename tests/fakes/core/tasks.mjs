// Tasks of the fake services: each status read moves a task one step along its plan
// and the last step stays. A step is a status word or {status, progress, error}.
// Plans are kept per kind of task ("image", "video", ...); a test may replace them.
let counter = 0;

export function taskState(defaultPlans) {
  return { tasks: new Map(), plans: {}, defaultPlans, behaviour: {} };
}

export function createTask(state, kind, prefix, fields = {}) {
  const plan = (state.plans[kind] ?? state.defaultPlans[kind]).map((step) =>
    typeof step === 'string' ? { status: step } : step);
  const id = `${prefix}-${Date.now().toString(36)}${(++counter).toString(36).padStart(4, '0')}`;
  const task = { id, kind, plan, reads: 0, created: Math.floor(Date.now() / 1000), ...fields };
  state.tasks.set(id, task);
  return task;
}

// The step this read sees, or null for an unknown task (or one of another kind).
export function readTask(state, id, kinds) {
  const task = state.tasks.get(id);
  if (!task || (kinds && !kinds.includes(task.kind))) return null;
  const step = task.plan[Math.min(task.reads, task.plan.length - 1)];
  task.reads += 1;
  return { task, step };
}

export function bearerToken(req) {
  const value = req.headers.authorization ?? '';
  return value.startsWith('Bearer ') ? value.slice('Bearer '.length) : null;
}
