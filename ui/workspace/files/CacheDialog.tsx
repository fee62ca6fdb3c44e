// Cache statistics and clearing every cache, behind a confirmation of its own.
import { useCallback, useEffect, useRef, useState } from 'react';
import { AlertCircle, AlertTriangle, CheckCircle, HardDrive, Loader2, RefreshCw, X } from 'lucide-react';
import { mergeClassNames } from '../../base/classNames';
import { CacheManager, type CacheStatItem } from '../../storage/caches/cacheManager';
import { CacheStatCard } from './CacheStatCard';

export const CACHE_RESULT_MS = 3_000;

export const CACHE_DIALOG_TEXTS = {
  title: '缓存管理',
  subtitle: '清除应用缓存以释放空间',
  stats: '缓存统计',
  refresh: '刷新',
  confirmTitle: '确认清除所有缓存？',
  confirmBody: '此操作将清除所有应用缓存数据，包括API响应、缩略图、工作流检查点等。清除后可能需要重新加载部分数据。',
  confirm: '确认清除',
  cancel: '取消',
  succeeded: '清除成功',
  failed: '清除失败',
  close: '关闭',
  clearAll: '清除所有缓存',
  clearing: '清除中...',
} as const;

interface ClearOutcome {
  success: boolean;
  message: string;
  caches: string[];
}

export interface CacheDialogProps {
  isOpen: boolean;
  onClose: () => void;
}

export function CacheDialog({ isOpen, onClose }: CacheDialogProps) {
  const [stats, setStats] = useState<CacheStatItem[]>([]);
  const [confirming, setConfirming] = useState(false);
  const [clearing, setClearing] = useState(false);
  const [outcome, setOutcome] = useState<ClearOutcome | null>(null);
  const hideTimer = useRef<ReturnType<typeof setTimeout> | null>(null);

  const loadStats = useCallback(() => setStats(CacheManager.getInstance().getAllCacheStats()), []);

  useEffect(() => {
    if (isOpen) loadStats();
  }, [isOpen, loadStats]);

  useEffect(
    () => () => {
      if (hideTimer.current !== null) clearTimeout(hideTimer.current);
    },
    [],
  );

  if (!isOpen) return null;

  const clearNow = async () => {
    setConfirming(false);
    setClearing(true);
    let next: ClearOutcome;
    try {
      const result = await Promise.resolve().then(() => CacheManager.getInstance().clearAllCaches());
      next = result.success
        ? { success: true, message: `成功清除 ${result.clearedCaches.length} 个缓存`, caches: result.clearedCaches }
        : { success: false, message: `清除失败: ${result.errors.join(', ')}`, caches: result.clearedCaches };
    } catch (error) {
      next = { success: false, message: `清除过程中发生错误: ${String(error)}`, caches: [] };
    }
    setOutcome(next);
    setClearing(false);
    loadStats();
    if (hideTimer.current !== null) clearTimeout(hideTimer.current);
    hideTimer.current = setTimeout(() => {
      hideTimer.current = null;
      setOutcome(null);
    }, CACHE_RESULT_MS);
  };

  const onMainButton = () => {
    if (confirming) void clearNow();
    else setConfirming(true);
  };

  const totalEntries = stats.reduce((sum, item) => sum + item.itemCount, 0);

  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/50 backdrop-blur-sm">
      <div
        role="dialog"
        aria-modal="true"
        aria-label={CACHE_DIALOG_TEXTS.title}
        data-testid="cache-dialog"
        className="flex max-h-[80vh] w-[600px] max-w-[95vw] flex-col rounded-xl border border-[#3A3A3E] bg-[#1E1E22] shadow-2xl"
      >
        <header className="flex items-center justify-between border-b border-[#3A3A3E] p-4">
          <div className="flex items-center gap-3">
            <HardDrive className="h-5 w-5 text-[#3B82F6]" aria-hidden />
            <div>
              <h2 className="text-base font-medium text-white">{CACHE_DIALOG_TEXTS.title}</h2>
              <p className="text-xs text-[#A1A1AA]">{CACHE_DIALOG_TEXTS.subtitle}</p>
            </div>
          </div>
          <button type="button" aria-label="关闭缓存管理" onClick={onClose} className="rounded-md p-1 text-[#A1A1AA] hover:bg-white/10 hover:text-white">
            <X className="h-4 w-4" aria-hidden />
          </button>
        </header>

        <div className="min-h-0 flex-1 space-y-4 overflow-y-auto p-4">
          <section>
            <div className="mb-2 flex items-center justify-between">
              <h3 className="text-sm font-medium text-white">{CACHE_DIALOG_TEXTS.stats}</h3>
              <button type="button" onClick={loadStats} className="flex items-center gap-1 rounded-md px-2 py-1 text-xs text-[#A1A1AA] hover:bg-white/10 hover:text-white">
                <RefreshCw className="h-3.5 w-3.5" aria-hidden />
                {CACHE_DIALOG_TEXTS.refresh}
              </button>
            </div>
            <div className="grid grid-cols-2 gap-3">
              {stats.map((item) => (
                <CacheStatCard key={item.name} item={item} />
              ))}
            </div>
          </section>

          {confirming && (
            <section role="alert" data-testid="cache-confirm" className="rounded-lg border border-[#F59E0B]/50 bg-[#F59E0B]/10 p-3">
              <p className="flex items-center gap-2 text-sm font-medium text-[#F59E0B]">
                <AlertTriangle className="h-4 w-4" aria-hidden />
                {CACHE_DIALOG_TEXTS.confirmTitle}
              </p>
              <p className="mt-1 text-xs text-[#D4D4D8]">{CACHE_DIALOG_TEXTS.confirmBody}</p>
              <div className="mt-3 flex gap-2">
                <button type="button" onClick={() => void clearNow()} className="rounded-md bg-[#EF4444] px-3 py-1 text-xs text-white hover:bg-[#DC2626]">
                  {CACHE_DIALOG_TEXTS.confirm}
                </button>
                <button type="button" onClick={() => setConfirming(false)} className="rounded-md bg-white/10 px-3 py-1 text-xs text-white hover:bg-white/20">
                  {CACHE_DIALOG_TEXTS.cancel}
                </button>
              </div>
            </section>
          )}

          {outcome && (
            <section
              role="status"
              data-testid="cache-result"
              className={mergeClassNames(
                'rounded-lg border p-3',
                outcome.success ? 'border-[#10B981]/50 bg-[#10B981]/10' : 'border-[#EF4444]/50 bg-[#EF4444]/10',
              )}
            >
              <p className={mergeClassNames('flex items-center gap-2 text-sm font-medium', outcome.success ? 'text-[#10B981]' : 'text-[#EF4444]')}>
                {outcome.success ? <CheckCircle className="h-4 w-4" aria-hidden /> : <AlertCircle className="h-4 w-4" aria-hidden />}
                {outcome.success ? CACHE_DIALOG_TEXTS.succeeded : CACHE_DIALOG_TEXTS.failed}
              </p>
              <p className="mt-1 text-xs text-[#D4D4D8]">{outcome.message}</p>
              {outcome.caches.length > 0 && (
                <div className="mt-2 flex flex-wrap gap-1">
                  {outcome.caches.map((name) => (
                    <span key={name} data-testid="cache-chip" className="rounded bg-white/10 px-2 py-0.5 text-xs text-white/80">
                      {name}
                    </span>
                  ))}
                </div>
              )}
            </section>
          )}
        </div>

        <footer className="flex items-center justify-between border-t border-[#3A3A3E] p-4">
          <span data-testid="cache-total" className="text-xs text-[#71717A]">共 {totalEntries} 个缓存条目</span>
          <div className="flex gap-2">
            <button type="button" onClick={onClose} className="rounded-md bg-white/10 px-3 py-1.5 text-sm text-white hover:bg-white/20">
              {CACHE_DIALOG_TEXTS.close}
            </button>
            <button
              type="button"
              data-testid="cache-main-button"
              disabled={clearing}
              onClick={onMainButton}
              className="flex items-center gap-1.5 rounded-md bg-[#EF4444] px-3 py-1.5 text-sm text-white hover:bg-[#DC2626] disabled:cursor-not-allowed disabled:opacity-60"
            >
              {clearing && <Loader2 className="h-4 w-4 animate-spin" aria-hidden />}
              {clearing ? CACHE_DIALOG_TEXTS.clearing : confirming ? CACHE_DIALOG_TEXTS.confirm : CACHE_DIALOG_TEXTS.clearAll}
            </button>
          </div>
        </footer>
      </div>
    </div>
  );
}
