import { formatValue } from './formatValue';

export function ValueBlock({ label, value, tone = 'plain' }: { label: string; value: unknown; tone?: 'plain' | 'output' }) {
  return (
    <div className="mt-2">
      <div className="text-xs text-[#A1A1AA]">{label}</div>
      <pre className={`mt-1 max-h-40 overflow-auto whitespace-pre-wrap break-all rounded bg-black/30 p-2 text-xs ${tone === 'output' ? 'text-green-400' : 'text-[#D4D4D8]'}`}>
        {formatValue(value)}
      </pre>
    </div>
  );
}
