// The floating list of generation tasks at the right edge of the main page.
import { useEffect, useRef, useState, type MouseEvent as ReactMouseEvent } from 'react';
import { CheckCircle, ChevronRight, Clock, ListOrdered, Loader2, Pause, Play, RotateCcw, Trash2, XCircle } from 'lucide-react';
import { isSafeMediaUrl } from '../../base/mediaLinks';
import { useTaskStore } from '../../generation/tasks/taskStore';
import type { GenerationTask } from '../../generation/tasks/taskTypes';
import {
  countTasks,
  draggedWidth,
  finishedTaskIds,
  isFinished,
  newestFirst,
  QUEUE_DEFAULT_WIDTH,
  regeneratePatch,
  statusLabel,
} from '../../generation/queue/queueRules';

function StatusIcon({ status }: { status: string }) {
  if (status === 'pending') return <Clock size={14} color="#EAB308" data-icon="pending" />;
  if (status === 'processing') return <Loader2 size={14} color="#3B82F6" className="animate-spin" data-icon="processing" />;
  if (status === 'completed') return <CheckCircle size={14} color="#22C55E" data-icon="completed" />;
  if (status === 'failed') return <XCircle size={14} color="#EF4444" data-icon="failed" />;
  return <Clock size={14} color="#9CA3AF" data-icon="other" />;
}

function localTime(iso: string): string {
  const date = new Date(iso);
  return Number.isNaN(date.getTime()) ? '' : date.toLocaleString();
}

function ResultPreview({ task }: { task: GenerationTask }) {
  const url = task.resultUrl;
  if (!url || !isSafeMediaUrl(url)) return null;
  return (
    <div className="mt-2">
      {task.type === 'video' ? (
        <video src={url} controls className="max-h-32 w-full rounded" data-testid="queue-result-video" />
      ) : (
        <img src={url} alt="生成结果" className="max-h-32 w-full rounded object-contain" />
      )}
      <a href={url} download className="mt-1 inline-block text-xs text-blue-400 hover:underline" data-testid="queue-download">
        {' 下载'}
      </a>
    </div>
  );
}

function TaskCard({ task }: { task: GenerationTask }) {
  const { updateTask, removeTask } = useTaskStore.getState();
  const progress = typeof task.progress === 'number' ? task.progress : 0;
  return (
    <li className="rounded-lg border border-white/10 bg-white/5 p-2 text-xs" data-task-id={task.id} data-status={task.status}>
      <div className="flex items-center gap-2">
        <StatusIcon status={task.status} />
        <span className="text-[var(--text-primary,#fff)]">{task.type === 'video' ? '🎬 视频生成' : '🖼️ 图片生成'}</span>
        <span className="text-[var(--text-secondary,#aaa)]" data-testid="queue-status">
          {statusLabel(task.status)}
        </span>
        <span className="ml-auto flex gap-1">
          {isFinished(task) && (
            <button type="button" title="重新生成" onClick={() => updateTask(task.id, { ...regeneratePatch })} className="rounded p-1 hover:bg-white/10">
              <RotateCcw size={12} />
            </button>
          )}
          <button type="button" title="删除" onClick={() => removeTask(task.id)} className="rounded p-1 hover:bg-white/10">
            <Trash2 size={12} />
          </button>
        </span>
      </div>
      {task.status === 'processing' && (
        <div className="mt-2">
          <div className="flex justify-between text-[var(--text-secondary,#aaa)]">
            <span>进度</span>
            <span data-testid="queue-progress">{progress}%</span>
          </div>
          <div className="mt-1 h-1.5 rounded bg-white/10">
            <div className="h-1.5 rounded bg-blue-500" style={{ width: `${Math.max(0, Math.min(100, progress))}%` }} />
          </div>
        </div>
      )}
      {task.status === 'completed' && <ResultPreview task={task} />}
      {task.status === 'failed' && task.error && (
        <div className="mt-2 rounded border border-red-500/40 bg-red-500/10 p-1.5 text-red-400" data-testid="queue-error">
          {task.error}
        </div>
      )}
      <div className="mt-1 text-[10px] text-[var(--text-tertiary,#888)]">{localTime(task.createdAt)}</div>
    </li>
  );
}

export interface GenerationQueuePanelProps {
  isOpen?: boolean;
}

export function GenerationQueuePanel({ isOpen = true }: GenerationQueuePanelProps) {
  const tasks = useTaskStore((state) => state.tasks);
  const [collapsed, setCollapsed] = useState(false);
  const [paused, setPaused] = useState(false);
  const [width, setWidth] = useState(QUEUE_DEFAULT_WIDTH);
  const [resizing, setResizing] = useState(false);
  const drag = useRef({ startX: 0, startWidth: QUEUE_DEFAULT_WIDTH });

  useEffect(() => {
    if (!resizing) return;
    const onMove = (event: MouseEvent) => setWidth(draggedWidth(drag.current.startWidth, drag.current.startX, event.clientX));
    const onUp = () => setResizing(false);
    const { cursor, userSelect } = document.body.style;
    document.body.style.cursor = 'ew-resize';
    document.body.style.userSelect = 'none';
    document.addEventListener('mousemove', onMove);
    document.addEventListener('mouseup', onUp);
    return () => {
      document.removeEventListener('mousemove', onMove);
      document.removeEventListener('mouseup', onUp);
      document.body.style.cursor = cursor;
      document.body.style.userSelect = userSelect;
    };
  }, [resizing]);

  if (!isOpen) return null;

  if (collapsed) {
    return (
      <button
        type="button"
        title="展开生成队列"
        onClick={() => setCollapsed(false)}
        data-testid="queue-tab"
        className="fixed right-1 top-1/2 z-30 flex h-20 w-12 -translate-y-1/2 flex-col items-center justify-center gap-1 rounded-lg border border-white/10 bg-[#1A1A1D]/95 text-xs text-white shadow-lg"
      >
        <ListOrdered size={16} />
        队列
      </button>
    );
  }

  const counts = countTasks(tasks);
  const list = newestFirst(tasks);
  const startResize = (event: ReactMouseEvent) => {
    event.preventDefault();
    drag.current = { startX: event.clientX, startWidth: width };
    setResizing(true);
  };
  const clearFinished = () => {
    const { removeTask } = useTaskStore.getState();
    for (const id of finishedTaskIds(useTaskStore.getState().tasks)) removeTask(id);
  };

  return (
    <section
      aria-label="生成队列"
      data-testid="generation-queue"
      style={{ width, maxHeight: 'calc(100vh - 100px)' }}
      className="fixed right-4 top-1/2 z-30 flex -translate-y-1/2 flex-col rounded-xl border border-white/10 bg-[#1A1A1D]/95 text-sm text-white shadow-lg"
    >
      <div onMouseDown={startResize} data-testid="queue-resize" className="absolute left-0 top-0 h-full w-1.5 cursor-ew-resize" />
      <button
        type="button"
        title="收起生成队列"
        onClick={() => setCollapsed(true)}
        className="absolute -left-6 top-1/2 -translate-y-1/2 rounded-l bg-[#1A1A1D]/95 p-1"
      >
        <ChevronRight size={14} />
      </button>
      <header className="flex cursor-pointer items-center gap-2 border-b border-white/10 px-3 py-2" onClick={() => setCollapsed(true)}>
        <ListOrdered size={16} />
        <span className="font-medium">生成队列</span>
        <span className="text-[var(--text-secondary,#aaa)]" data-testid="queue-count">({counts.total})</span>
        <span className="ml-auto flex items-center gap-2" onClick={(event) => event.stopPropagation()}>
          <button type="button" title={paused ? '继续' : '暂停'} onClick={() => setPaused((value) => !value)} className="rounded p-1 hover:bg-white/10">
            {paused ? <Play size={12} /> : <Pause size={12} />}
          </button>
          <button type="button" title="清除已完成" onClick={clearFinished} className="rounded p-1 hover:bg-white/10">
            <Trash2 size={12} />
          </button>
          {counts.processing > 0 && !paused && (
            <span className="flex items-center gap-1 text-xs text-blue-400" data-testid="queue-processing-count">
              <Loader2 size={12} className="animate-spin" />
              {counts.processing}
            </span>
          )}
          {counts.pending > 0 && <span className="text-xs text-yellow-400">{counts.pending} 等待</span>}
          {counts.completed > 0 && <span className="text-xs text-green-400">{counts.completed} 完成</span>}
        </span>
      </header>
      <div className="px-3 py-2">
        {paused && <div className="mb-2 rounded bg-yellow-500/10 p-1.5 text-xs text-yellow-400">队列已暂停</div>}
        {list.length === 0 ? (
          <p className="py-4 text-center text-xs text-[var(--text-tertiary,#888)]">暂无生成任务</p>
        ) : (
          <ul className="flex max-h-80 flex-col gap-2 overflow-y-auto">
            {list.map((task) => (
              <TaskCard key={task.id} task={task} />
            ))}
          </ul>
        )}
      </div>
    </section>
  );
}

