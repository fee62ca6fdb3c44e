// The dialog in which a generation node shows its last run: waiting, running
// with progress, failed, or finished with the result and its actions.
import { useEffect, useState, type ReactNode } from 'react';
import { CheckCircle, Image as ImageIcon, Loader2, Maximize2, Minimize2, Video, X, XCircle } from 'lucide-react';
import { BodyPortal } from '../widgets/BodyPortal';

export type ResultType = 'image' | 'video';

export interface ResultViewerModalProps {
  isOpen: boolean;
  onClose: () => void;
  type: ResultType;
  resultUrl?: string;
  title?: string;
  subtitle?: string;
  taskStatus?: string;
  progress?: number;
  errorMessage?: string;
  onDownload?: () => void;
  onSaveLocal?: () => void;
  onRetry?: () => void;
}

const HEADER_GRADIENT: Record<ResultType, string> = {
  image: 'linear-gradient(135deg, #6610F2 0%, #8B5CF6 100%)',
  video: 'linear-gradient(135deg, #E91E63 0%, #F472B6 100%)',
};
const DOWNLOAD_COLOR: Record<ResultType, string> = { image: '#6610F2', video: '#E91E63' };
const DEFAULT_TITLE: Record<ResultType, string> = { image: '图片生成结果', video: '视频生成结果' };

function StatusChip({ status }: { status: string }) {
  let icon: ReactNode = null;
  let text = '等待生成';
  if (status === 'processing') {
    icon = <Loader2 size={14} className="animate-spin" color="#1473E6" />;
    text = '生成中...';
  } else if (status === 'completed') {
    icon = <CheckCircle size={14} color="#28A745" />;
    text = '生成完成';
  } else if (status === 'failed') {
    icon = <XCircle size={14} color="#DC3545" />;
    text = '生成失败';
  }
  return (
    <span data-testid="viewer-status" className="flex items-center gap-1 rounded-full bg-black/25 px-2.5 py-1 text-xs text-white">
      {icon}
      {text}
    </span>
  );
}

function clampProgress(progress: number): number {
  return Number.isFinite(progress) ? Math.max(0, Math.min(100, progress)) : 0;
}

export function ResultViewerModal({
  isOpen,
  onClose,
  type,
  resultUrl,
  title,
  subtitle,
  taskStatus = 'idle',
  progress = 0,
  errorMessage,
  onDownload,
  onSaveLocal,
  onRetry,
}: ResultViewerModalProps) {
  const [fullScreen, setFullScreen] = useState(false);

  useEffect(() => {
    if (!isOpen) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') onClose();
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [isOpen, onClose]);

  if (!isOpen) return null;

  const TypeIcon = type === 'video' ? Video : ImageIcon;
  const shownProgress = clampProgress(progress);

  let body: ReactNode = null;
  if (taskStatus === 'processing') {
    body = (
      <div className="flex flex-col items-center justify-center gap-3 py-12 text-center text-white">
        <Loader2 size={48} className="animate-spin" color="#1473E6" />
        <p className="text-lg font-medium">正在生成中...</p>
        <p className="text-sm text-[#A1A1AA]">请稍候，这可能需要一些时间</p>
        <div className="mt-4 w-full max-w-md">
          <div className="mb-1 flex justify-between text-xs text-[#A1A1AA]">
            <span>生成进度</span>
            <span data-testid="viewer-progress">{shownProgress}%</span>
          </div>
          <div className="h-3 w-full overflow-hidden rounded-full" style={{ background: '#2D2D2D' }}>
            <div
              data-testid="viewer-progress-bar"
              className="h-full rounded-full"
              style={{ width: `${shownProgress}%`, background: 'linear-gradient(90deg, #1473E6 0%, #3B82F6 100%)', transition: 'width 300ms' }}
            />
          </div>
        </div>
      </div>
    );
  } else if (taskStatus === 'failed') {
    body = (
      <div className="flex flex-col items-center justify-center gap-3 py-12 text-center text-white">
        <XCircle size={48} color="#DC3545" />
        <p className="text-lg font-medium">生成失败</p>
        <p className="max-w-md break-words text-sm text-[#F87171]">{errorMessage || '发生未知错误'}</p>
        {onRetry && (
          <button type="button" onClick={onRetry} className="mt-2 rounded-lg bg-[#DC3545] px-4 py-2 text-sm text-white hover:opacity-90">
            重试
          </button>
        )}
      </div>
    );
  } else if (taskStatus === 'completed' && resultUrl) {
    body = (
      <>
        <div className="flex min-h-0 flex-1 flex-col gap-3 p-4">
          <div className="flex min-h-0 flex-1 items-center justify-center overflow-hidden rounded-lg bg-black">
            {type === 'video' ? (
              <video data-testid="viewer-video" src={resultUrl} controls className="max-h-full max-w-full object-contain" />
            ) : (
              <img data-testid="viewer-image" src={resultUrl} alt={subtitle || '生成结果'} className="max-h-full max-w-full object-contain" />
            )}
          </div>
          <div className="line-clamp-2 rounded-lg px-3 py-2 text-sm text-[#D4D4D8]" style={{ background: '#252528' }}>
            {subtitle || '当前结果'}
          </div>
        </div>
        <div className="flex items-center justify-between px-4 py-3" style={{ background: '#252528' }}>
          <span className="text-sm text-[#A1A1AA]">文件就绪</span>
          <div className="flex gap-2">
            {onSaveLocal && (
              <button type="button" onClick={onSaveLocal} className="rounded-lg bg-white/10 px-4 py-2 text-sm text-white hover:bg-white/20">
                保存本地
              </button>
            )}
            {onDownload && (
              <button
                type="button"
                onClick={onDownload}
                className="rounded-lg px-4 py-2 text-sm text-white hover:opacity-90"
                style={{ background: DOWNLOAD_COLOR[type] }}
              >
                下载
              </button>
            )}
          </div>
        </div>
      </>
    );
  } else if (taskStatus === 'completed') {
    body = (
      <div className="flex flex-col items-center justify-center gap-3 py-12 text-white">
        <CheckCircle size={48} color="#28A745" />
        <p>生成完成，但无预览内容</p>
      </div>
    );
  } else if (taskStatus === 'idle') {
    body = (
      <div className="flex flex-col items-center justify-center gap-3 py-12 text-[#A1A1AA]">
        <TypeIcon size={48} />
        <p>等待生成结果</p>
      </div>
    );
  }

  return (
    <BodyPortal>
      <div
        className="fixed inset-0 z-[1000] flex items-center justify-center backdrop-blur-sm"
        style={{ background: 'rgba(0, 0, 0, 0.7)' }}
        onClick={(event) => {
          if (event.target === event.currentTarget) onClose();
        }}
        data-testid="result-viewer"
      >
        <div
          role="dialog"
          aria-modal="true"
          aria-label={title || DEFAULT_TITLE[type]}
          className={`flex flex-col overflow-hidden border ${fullScreen ? 'h-full w-full' : 'max-h-[90vh] w-[800px] max-w-full rounded-2xl'}`}
          style={{ background: '#1A1A1E', borderColor: '#3D3D42', boxShadow: '0 25px 50px -12px rgba(0, 0, 0, 0.5)' }}
          data-fullscreen={fullScreen ? 'true' : 'false'}
        >
          <div className="flex items-center justify-between px-5 py-4 text-white" style={{ background: HEADER_GRADIENT[type] }}>
            <div className="flex min-w-0 items-center gap-3">
              <TypeIcon size={22} />
              <div className="min-w-0">
                <h2 className="truncate text-base font-semibold">{title || DEFAULT_TITLE[type]}</h2>
                {subtitle && <p className="truncate text-xs text-white/80">{subtitle}</p>}
              </div>
            </div>
            <div className="flex items-center gap-2">
              <StatusChip status={taskStatus} />
              <button
                type="button"
                title={fullScreen ? '退出全屏' : '全屏'}
                aria-label={fullScreen ? '退出全屏' : '全屏'}
                onClick={() => setFullScreen((on) => !on)}
                className="rounded-lg p-1.5 hover:bg-white/20"
              >
                {fullScreen ? <Minimize2 size={18} /> : <Maximize2 size={18} />}
              </button>
              <button type="button" title="关闭" aria-label="关闭" onClick={onClose} className="rounded-lg p-1.5 hover:bg-white/20">
                <X size={18} />
              </button>
            </div>
          </div>
          <div data-testid="viewer-body" className="flex min-h-0 flex-1 flex-col overflow-auto">
            {body}
          </div>
        </div>
      </div>
    </BodyPortal>
  );
}
