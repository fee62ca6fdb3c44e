// The frame the image and video input nodes share: title bar, the upload
// prompt while empty, the change button, the hidden file picker, the output
// handle and the large preview. Each node draws only its own media.
import { useRef, useState, type ReactNode } from 'react';
import { NodeResizer, Position, type NodeProps } from '@xyflow/react';
import { NodeContents, NodeHandle, useDistantCardSize } from '../kit/distantCard';
import { Upload } from '../kit/nodeIcons';
import { downloadUrl } from '../../../base/mediaLinks';
import { MediaPreview } from '../kit/MediaPreview';
import { NodeHeader } from '../kit/NodeControls';
import { isExpanded, mediaUrlField, textField, useNodeDataWriter } from '../kit/nodeActions';
import type { GraphNode } from '../../../base/graphTypes';

export interface MediaInputKind {
  kind: 'image' | 'video';
  /** The data field that holds the object URL. */
  urlField: 'imageUrl' | 'videoUrl';
  /** "图片" or "视频", as the labels name it. */
  noun: string;
  title: string;
  icon: ReactNode;
  /** The selection ring's colour. */
  accent: string;
  /** The background class of the "choose" button, in the accent colour. */
  chooseClassName: string;
  accept: string;
  defaultFileName: string;
  handleId: string;
  handleTitle: string;
  previewAlt: string;
}

export function MediaInputFrame({
  id,
  data,
  selected,
  media,
  children,
}: Pick<NodeProps<GraphNode>, 'id' | 'data' | 'selected'> & {
  media: MediaInputKind;
  /** The loaded media and its captions; `openPreview` opens the large preview. */
  children: (openPreview: () => void) => ReactNode;
}) {
  const write = useNodeDataWriter(id);
  const fileInput = useRef<HTMLInputElement>(null);
  const [previewOpen, setPreviewOpen] = useState(false);
  const url = mediaUrlField(data[media.urlField]);
  const fileName = textField(data.fileName);
  const expanded = isExpanded(data);

  const choose = () => fileInput.current?.click();
  const download = () => downloadUrl(url, fileName || media.defaultFileName);

  const distantSize = useDistantCardSize();
  return (
    <div
      className="flex h-full min-w-[280px] max-w-[340px] flex-col rounded-xl bg-[#1E1E22] text-white shadow-lg"
      style={{ ...distantSize, boxShadow: selected ? `0 0 0 2px ${media.accent}` : undefined }}
      data-testid={`${media.kind}-input-node`}
    >
      <NodeResizer isVisible={selected} minWidth={280} minHeight={200} maxWidth={340} />
      <NodeContents>
        <NodeHeader nodeId={id} expanded={expanded}>
          {media.icon}
          <span className="text-sm font-medium">{media.title}</span>
        </NodeHeader>

        {expanded && (
          <div className="flex flex-1 flex-col gap-2 p-3 text-sm">
            {url ? (
              <>
                {children(() => setPreviewOpen(true))}
                <button type="button" onClick={choose} className="nodrag rounded-lg bg-white/10 py-1.5 text-xs hover:bg-white/20">
                  更换{media.noun}
                </button>
              </>
            ) : (
              <div className="flex flex-1 flex-col items-center justify-center gap-2 rounded-lg border-2 border-dashed border-white/15 py-6 text-[#A1A1AA]">
                <Upload size={22} />
                <span>点击上传{media.noun}</span>
                <button
                  type="button"
                  onClick={choose}
                  className={`nodrag rounded-lg ${media.chooseClassName} px-3 py-1.5 text-xs text-white hover:opacity-90`}
                >
                  选择{media.noun}
                </button>
              </div>
            )}
            <input
              ref={fileInput}
              type="file"
              accept={media.accept}
              className="hidden"
              data-testid={`${media.kind}-file-input`}
              onChange={(event) => {
                const file = event.target.files?.[0];
                event.target.value = '';
                if (!file) return;
                write({ [media.urlField]: URL.createObjectURL(file), fileName: file.name });
              }}
            />
          </div>
        )}
      </NodeContents>

      <NodeHandle type="source" position={Position.Right} id={media.handleId} title={media.handleTitle} />
      {previewOpen && (
        <MediaPreview kind={media.kind} url={url} alt={media.previewAlt} onClose={() => setPreviewOpen(false)} onDownload={download} />
      )}
    </div>
  );
}
