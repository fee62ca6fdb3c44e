import { barPercent } from './formats';

export function Bar({ value, maximum, colour = '#FF6B00' }: { value: number; maximum: number; colour?: string }) {
  return (
    <div className="h-2 w-full overflow-hidden rounded-full bg-white/10">
      <div className="h-full rounded-full" style={{ width: `${barPercent(value, maximum)}%`, background: colour }} />
    </div>
  );
}
