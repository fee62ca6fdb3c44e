// The face a node shows when its own header is too small to read, or while it
// is drawn light: a band across the card's top in the colour of its type, with
// the icon its header shows and its title, in letters large enough on the
// canvas to read on screen. The band's size moves in a few steps with the zoom
// (a class on the canvas, styled in app/styles.css), so a zoom restyles the
// faces only when it crosses a step.
import { MessageSquare } from 'lucide-react';
import { memo, type ReactNode } from 'react';
import { FileText, ImageIcon, MonitorPlay, Video } from '../nodes/kit/nodeIcons';

export interface NodeLook {
  /** The colour the node's header and selection show. */
  colour: string;
  icon: ReactNode;
  /** The title its header shows. */
  title: string;
}

/** Each node type's look, as its view draws it up close. */
export const nodeLooks: Readonly<Record<string, NodeLook>> = {
  prompt: { colour: '#00E5FF', icon: <MessageSquare />, title: '提示词节点' },
  textInput: { colour: '#6366F1', icon: <FileText />, title: '文本输入' },
  imageInput: { colour: '#2ECC71', icon: <ImageIcon />, title: '图片输入' },
  videoInput: { colour: '#3498DB', icon: <Video />, title: '视频输入' },
  imageGen: { colour: '#9B59B6', icon: '🖼️', title: '图片生成' },
  videoGen: { colour: '#7c3aed', icon: '🎬', title: '视频生成' },
  audioGen: { colour: '#9B59B6', icon: '🔊', title: '音频生成' },
  seedream: { colour: '#8B5CF6', icon: '🎨', title: '即梦生图' },
  output: { colour: '#10B981', icon: <MonitorPlay />, title: '输出节点' },
};

const OTHER_LOOK: NodeLook = { colour: '#555555', icon: null, title: '节点' };

export const nodeLook = (type: string | undefined): NodeLook => nodeLooks[type ?? ''] ?? OTHER_LOOK;

/** The node's name: its label when it has one, else its type's title. */
export function faceTitle(type: string | undefined, label: unknown): string {
  return typeof label === 'string' && label.trim() !== '' ? label : nodeLook(type).title;
}

/**
 * The zoom steps of the face: at and above the first the header itself can be
 * read (the face shows only while drawn light); below each, the face's letters
 * grow so that they stay some 9 to 12 px tall on screen.
 */
export const FACE_STEPS = [0.45, 0.34, 0.255, 0.19, 0.142] as const;

/** The canvas's class for the face at this zoom. */
export function faceStepClass(zoom: number): string {
  const step = FACE_STEPS.filter((limit) => zoom < limit).length;
  return `lumen-face-${step}`;
}

export const NodeFace = memo(function NodeFace({ type, label }: { type: string | undefined; label: unknown }) {
  const look = nodeLook(type);
  return (
    <div className="lumen-node-face" data-testid="node-face" style={{ background: look.colour }} aria-hidden="true">
      {look.icon !== null && <span className="lumen-node-face-icon">{look.icon}</span>}
      <span className="lumen-node-face-title">{faceTitle(type, label)}</span>
    </div>
  );
});
