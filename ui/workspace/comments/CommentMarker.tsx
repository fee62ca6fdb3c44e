// One pin on the canvas at its comment's canvas point.
import { MessageCircle } from 'lucide-react';
import { useState } from 'react';
import { MARKER_COLOUR } from './commentTexts';
import type { Comment } from './commentTypes';

export const MARKER_SIZE = 32;

export interface CommentMarkerProps {
  comment: Comment;
  viewportX: number;
  viewportY: number;
  zoom: number;
  onSelect(commentId: string): void;
  isSelected: boolean;
}

/** Where a canvas point is drawn in the layer. */
export function screenPoint(x: number, y: number, viewportX: number, viewportY: number, zoom: number) {
  return { x: x * zoom + viewportX, y: y * zoom + viewportY };
}

export function CommentMarker({ comment, viewportX, viewportY, zoom, onSelect, isSelected }: CommentMarkerProps) {
  const [hovered, setHovered] = useState(false);
  const centre = screenPoint(comment.position.x, comment.position.y, viewportX, viewportY, zoom);
  const scale = isSelected ? 1.25 : hovered ? 1.1 : 1;
  return (
    <button
      type="button"
      data-comment-marker={comment.id}
      data-testid="comment-marker"
      aria-label={comment.content}
      onMouseEnter={() => setHovered(true)}
      onMouseLeave={() => setHovered(false)}
      onMouseDown={(event) => event.stopPropagation()}
      onClick={(event) => {
        event.stopPropagation();
        onSelect(comment.id);
      }}
      className="pointer-events-auto absolute flex items-center justify-center rounded-full text-white shadow-lg transition-transform"
      style={{
        left: centre.x - MARKER_SIZE / 2,
        top: centre.y - MARKER_SIZE / 2,
        width: MARKER_SIZE,
        height: MARKER_SIZE,
        background: comment.resolved ? 'rgba(128, 128, 128, 0.8)' : MARKER_COLOUR,
        transform: `scale(${scale})`,
        zIndex: isSelected ? 20 : 10,
      }}
    >
      <MessageCircle size={16} />
      {comment.replies.length > 0 && (
        <span className="absolute -right-1 -top-1 flex h-4 min-w-4 items-center justify-center rounded-full bg-[#EF4444] px-0.5 text-[10px] font-bold">
          {comment.replies.length}
        </span>
      )}
    </button>
  );
}
