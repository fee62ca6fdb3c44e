import { CheckCircle, AlertCircle } from 'lucide-react';
import { mergeClassNames } from '../base/classNames';

export interface CacheBannerState {
  show: boolean;
  success: boolean;
  message: string;
  caches: string[];
}

export const hiddenCacheBanner: CacheBannerState = { show: false, success: false, message: '', caches: [] };

export function CacheBanner({ banner }: { banner: CacheBannerState }) {
  if (!banner.show) return null;
  const Icon = banner.success ? CheckCircle : AlertCircle;
  return (
    <div
      role="status"
      data-testid="cache-banner"
      className={mergeClassNames(
        'fixed right-4 top-20 z-[60] max-w-sm animate-pulse rounded-xl border p-4 shadow-lg backdrop-blur',
        banner.success ? 'border-[#10B981]/50 bg-[#10B981]/20' : 'border-[#EF4444]/50 bg-[#EF4444]/20',
      )}
    >
      <div className="flex items-start gap-3">
        <Icon className={mergeClassNames('mt-0.5 h-5 w-5 shrink-0', banner.success ? 'text-[#10B981]' : 'text-[#EF4444]')} aria-hidden />
        <div>
          <p className="font-medium text-white">{banner.success ? '缓存清理成功' : '缓存清理失败'}</p>
          <p className="mt-1 text-sm text-white/70">{banner.message}</p>
          {banner.caches.length > 0 && (
            <div className="mt-2 flex flex-wrap gap-1">
              {banner.caches.map((name) => (
                <span key={name} className="rounded bg-white/10 px-2 py-0.5 text-xs text-white/80">
                  {name}
                </span>
              ))}
            </div>
          )}
        </div>
      </div>
    </div>
  );
}

/** The banner for a clearing's result. */
export function bannerForResult(result: { success: boolean; clearedCaches: string[]; errors: string[] }): CacheBannerState {
  if (result.success) {
    return { show: true, success: true, message: `成功清理 ${result.clearedCaches.length} 个缓存`, caches: result.clearedCaches };
  }
  return { show: true, success: false, message: `清理失败: ${result.errors.join(', ')}`, caches: result.clearedCaches };
}

export function bannerForError(error: unknown): CacheBannerState {
  return { show: true, success: false, message: `清理出错: ${String(error)}`, caches: [] };
}
