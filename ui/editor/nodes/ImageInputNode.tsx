// The image input node: one local picture, referenced by an object URL.
import { useEffect, useRef, useState } from 'react';
import { Handle, NodeResizer, Position, type NodeProps } from '@xyflow/react';
import { Image as ImageIcon, Loader2, Maximize2, Upload } from 'lucide-react';
import { downloadUrl } from './mediaLinks';
import { MediaPreview } from './MediaPreview';
import { NodeHeader, NodeButton } from './NodeControls';
import { isExpanded, textField, useNodeDataWriter, type FlowNode } from './nodeActions';

export function ImageInputNode({ id, data, selected }: NodeProps<FlowNode>) {
  const write = useNodeDataWriter(id);
  const fileInput = useRef<HTMLInputElement>(null);
  const [loaded, setLoaded] = useState(false);
  const [previewOpen, setPreviewOpen] = useState(false);
  const imageUrl = typeof data.imageUrl === 'string' && data.imageUrl ? data.imageUrl : undefined;
  const fileName = textField(data.fileName);
  const expanded = isExpanded(data);
  const width = typeof data.width === 'number' ? data.width : undefined;
  const height = typeof data.height === 'number' ? data.height : undefined;

  useEffect(() => setLoaded(false), [imageUrl]);

  const choose = () => fileInput.current?.click();
  const download = () => downloadUrl(imageUrl, fileName || 'image.png');

  return (
    <div
      className="flex h-full min-w-[280px] max-w-[340px] flex-col rounded-xl bg-[#1E1E22] text-white shadow-lg"
      style={{ boxShadow: selected ? '0 0 0 2px #2ECC71' : undefined }}
      data-testid="image-input-node"
    >
      <NodeResizer isVisible={selected} minWidth={280} minHeight={200} maxWidth={340} />
      <NodeHeader nodeId={id} expanded={expanded}>
        <ImageIcon size={16} className="text-[#2ECC71]" />
        <span className="text-sm font-medium">图片输入</span>
      </NodeHeader>

      {expanded && (
        <div className="flex flex-1 flex-col gap-2 p-3 text-sm">
          {imageUrl ? (
            <>
              <div className="relative aspect-square w-full overflow-hidden rounded-lg bg-black/40">
                <img
                  src={imageUrl}
                  alt="输入图片"
                  className="h-full w-full object-contain"
                  style={{ visibility: loaded ? 'visible' : 'hidden' }}
                  onLoad={(event) => {
                    setLoaded(true);
                    write({ width: event.currentTarget.naturalWidth, height: event.currentTarget.naturalHeight });
                  }}
                />
                {!loaded && (
                  <div data-testid="image-loading" className="absolute inset-0 flex items-center justify-center">
                    <Loader2 size={24} className="animate-spin text-[#2ECC71]" />
                  </div>
                )}
                {loaded && (
                  <NodeButton title="预览" onClick={() => setPreviewOpen(true)} className="absolute right-1.5 top-1.5 bg-black/50">
                    <Maximize2 size={12} />
                  </NodeButton>
                )}
              </div>
              <div className="flex items-center justify-between gap-2 text-xs text-[#A1A1AA]">
                <span className="truncate" title={fileName}>{fileName}</span>
                {loaded && width !== undefined && height !== undefined && (
                  <span data-testid="image-size" className="shrink-0">{width} × {height}</span>
                )}
              </div>
              <button type="button" onClick={choose} className="nodrag rounded-lg bg-white/10 py-1.5 text-xs hover:bg-white/20">
                更换图片
              </button>
            </>
          ) : (
            <div className="flex flex-1 flex-col items-center justify-center gap-2 rounded-lg border-2 border-dashed border-white/15 py-6 text-[#A1A1AA]">
              <Upload size={22} />
              <span>点击上传图片</span>
              <button type="button" onClick={choose} className="nodrag rounded-lg bg-[#2ECC71] px-3 py-1.5 text-xs text-white hover:opacity-90">
                选择图片
              </button>
            </div>
          )}
          <input
            ref={fileInput}
            type="file"
            accept="image/*"
            className="hidden"
            data-testid="image-file-input"
            onChange={(event) => {
              const file = event.target.files?.[0];
              event.target.value = '';
              if (!file) return;
              write({ imageUrl: URL.createObjectURL(file), fileName: file.name });
            }}
          />
        </div>
      )}

      <Handle type="source" position={Position.Right} id="imageOutput" title="图片输出" />
      {previewOpen && (
        <MediaPreview kind="image" url={imageUrl} alt="预览图片" onClose={() => setPreviewOpen(false)} onDownload={download} />
      )}
    </div>
  );
}
