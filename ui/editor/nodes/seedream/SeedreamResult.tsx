// The result of the last run: the pictures with their downloads, the save button and the run's figures.
import { useState } from 'react';
import { isSafeMediaUrl } from '../../../base/mediaLinks';
import type { SeedreamTask } from './seedreamRun';
import { saveSeedreamResults } from './seedreamSave';

function Picture({ url, name, alt }: { url: string; name: string; alt: string }) {
  // Only addresses a picture can safely have become links.
  if (!isSafeMediaUrl(url)) return <div className="aspect-square rounded bg-black/40" title={alt} />;
  return (
    <a href={url} download={name} className="nodrag block overflow-hidden rounded border border-white/10">
      <img src={url} alt={alt} className="h-full w-full object-cover" />
    </a>
  );
}

export function SeedreamResult({ task }: { task: SeedreamTask }) {
  const [drawnAt] = useState(() => Date.now());
  const [saving, setSaving] = useState(false);
  const urls = Array.isArray(task.resultUrls) ? task.resultUrls : [];
  const save = async () => {
    setSaving(true);
    try {
      await saveSeedreamResults(task);
    } finally {
      setSaving(false);
    }
  };
  return (
    <section className="flex flex-col gap-1.5" data-testid="seedream-result">
      <div className="font-medium text-[#A1A1AA]">
        生成结果 {urls.length > 0 && `(${urls.length}张)`}
      </div>
      {urls.length > 1 ? (
        <div className="grid grid-cols-3 gap-1">
          {urls.map((url, index) => (
            <Picture key={`${index}-${url}`} url={url} name={`seedream_${drawnAt}_${index}.png`} alt={`生成结果 ${index + 1}`} />
          ))}
        </div>
      ) : (
        task.resultUrl && <Picture url={task.resultUrl} name={`seedream_${drawnAt}.png`} alt="生成结果" />
      )}
      <button type="button" disabled={saving} onClick={() => void save()} className="nodrag rounded bg-[#2A2A2E] py-1 hover:bg-[#3A3A3E] disabled:opacity-50">
        保存到本地
      </button>
      {typeof task.generationTime === 'number' && task.generationTime > 0 && (
        <div className="text-[#A1A1AA]" data-testid="seedream-figures">
          生成耗时: {task.generationTime.toFixed(1)}s{task.seed ? ` | 种子: ${task.seed}` : ''}
        </div>
      )}
    </section>
  );
}
