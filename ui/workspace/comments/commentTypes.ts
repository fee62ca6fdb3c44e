// Records of the comment system.

export interface CommentAuthor {
  id: string;
  name: string;
  isCurrentUser: boolean;
}

export interface CommentPosition {
  x: number;
  y: number;
  zoomLevel: number;
  associatedNodeId?: string;
}

export interface CommentReply {
  id: string;
  content: string;
  author: CommentAuthor;
  createdAt: string;
  updatedAt: string;
  mentions: string[];
}

export interface Comment {
  id: string;
  content: string;
  author: CommentAuthor;
  position: CommentPosition;
  createdAt: string;
  updatedAt: string;
  resolved: boolean;
  replies: CommentReply[];
  mentions: string[];
  tags: string[];
}

export type NotificationType = 'new_comment' | 'reply';

export interface CommentNotification {
  id: string;
  type: NotificationType;
  commentId: string;
  replyId?: string;
  fromUser: CommentAuthor;
  message: string;
  read: boolean;
  createdAt: string;
}

export interface CommentConfig {
  showResolvedComments: boolean;
  notificationEnabled: boolean;
  autoSaveInterval: number;
  syncEnabled: boolean;
}

export interface CommentData {
  comments: Comment[];
  notifications: CommentNotification[];
  config: CommentConfig;
}

export interface CommentFilter {
  searchQuery?: string;
  authorId?: string;
  tag?: string;
  showResolved?: boolean;
  associatedNodeId?: string;
}

export type CommentSortOrder = 'newest' | 'oldest' | 'most_replies' | 'unresolved_first';

export const LOCAL_USER: Readonly<CommentAuthor> = Object.freeze({ id: 'current-user', name: '我', isCurrentUser: true });

export const defaultCommentConfig: Readonly<CommentConfig> = Object.freeze({
  showResolvedComments: false,
  notificationEnabled: true,
  autoSaveInterval: 30000,
  syncEnabled: false,
});

/** Shorter periodic saves would keep the storage busy for nothing. */
export const MIN_AUTO_SAVE_INTERVAL = 1000;
export const MAX_NOTIFICATIONS = 100;

export const commentStorageKeys = {
  comments: 'comment-system-comments',
  notifications: 'comment-system-notifications',
  config: 'comment-system-config',
} as const;
