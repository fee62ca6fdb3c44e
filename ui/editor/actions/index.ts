// The editing actions, one per gesture, shared by keys, menus, toolbar and palette.
export { addNode, copySelection, duplicateSelection, pasteNodes } from './adding';
export { alignSelection, moveSelection } from './arranging';
export { asOneStep, liveSelectionCount } from './oneStep';
export { deleteNode, deleteOnly, deleteSelection, hasSelectedLinks, removeSelectedLinks } from './removing';
