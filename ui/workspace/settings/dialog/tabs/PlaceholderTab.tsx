/** Stands in for a view that is not part of this build yet. */
export function PlaceholderTab({ title }: { title: string }) {
  return (
    <div className="flex h-full min-h-48 items-center justify-center text-sm text-[var(--text-tertiary,#B3B3B3)]" data-testid="tab-placeholder">
      {title}尚未提供
    </div>
  );
}
