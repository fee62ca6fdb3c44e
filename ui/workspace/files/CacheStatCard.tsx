import { Brain, Database, Image as ImageIcon, Server, Zap, type LucideIcon } from 'lucide-react';
import type { CacheStatItem } from '../../storage/caches/cacheManager';
import { formatSize } from '../../storage/sizeText';

const ICONS: Record<string, LucideIcon> = {
  API缓存: Server,
  增强型缓存: Zap,
  缩略图缓存: ImageIcon,
  智能缓存: Brain,
};

export function CacheStatCard({ item }: { item: CacheStatItem }) {
  const Icon = ICONS[item.name] ?? Database;
  return (
    <div data-testid="cache-card" className="rounded-lg border border-[#3A3A3E] bg-[#2A2A2E] p-3">
      <div className="mb-2 flex items-center gap-2">
        <Icon className="h-4 w-4 text-[#3B82F6]" aria-hidden />
        <span className="text-sm font-medium text-white">{item.name}</span>
      </div>
      <dl className="space-y-1 text-xs">
        <div className="flex justify-between">
          <dt className="text-[#71717A]">条目数</dt>
          <dd data-testid="cache-card-count" className="text-white">{item.itemCount}</dd>
        </div>
        <div className="flex justify-between">
          <dt className="text-[#71717A]">大小</dt>
          <dd className="text-white">{formatSize(item.size)}</dd>
        </div>
      </dl>
      <p className="mt-2 text-xs text-[#A1A1AA]">{item.description}</p>
    </div>
  );
}
