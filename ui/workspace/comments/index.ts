export { CommentLayer, type CommentLayerProps } from './CommentLayer';
export { CommentMarker, type CommentMarkerProps } from './CommentMarker';
export { CommentsPanel, type CommentsPanelProps } from './CommentsPanel';
export { CommentSystem } from './CommentSystem';
export { useUnreadCommentCount } from './useComments';
